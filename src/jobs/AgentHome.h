#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vimsel {

// The agent program's private home (codex-home in the data folder, never the
// user's own) and what every run of it is given: the managed provider block
// of config.toml, the child's environment and the provider overrides.
class AgentHome {
public:
    static constexpr const char* blockStart =
        "# >>> Vimsel provider (managed by Vimsel; rewritten on every run)";
    static constexpr const char* blockEnd = "# <<< Vimsel provider";
    static constexpr const char* firstLine =
        "# Vimsel's own Codex settings (your ~/.codex stays untouched).\n";

    // The account API the provider block points at; process-wide, locked.
    static QString apiBase();
    // Leading and trailing "/" and blanks are dropped.
    static void setAPIBase(const QString& base);

    // `text` with the old managed block taken out and the current one last.
    static QString rewriteProviderBlock(const QString& text);

    // Prepares `<dataDirectory>/codex-home` (no auth.json, config.toml
    // current, written only on change) and returns its path.
    static QString prepare(const QString& dataDirectory);
    // As prepare(), on the store's writer; a read of config.toml waits for it.
    static QString prepareLater(const QString& dataDirectory);

    // What every child the app starts for an agent inherits: only HOME,
    // USER, LOGNAME, LANG, LANGUAGE, LC_*, TZ, TMPDIR, TERM, proxy settings
    // and SSL_CERT_*; then PATH.
    static QProcessEnvironment scrubbedEnvironment(const QProcessEnvironment& own);
    // The scrubbed environment and CODEX_HOME (which prepares the home).
    static QProcessEnvironment environment(const QString& dataDirectory,
                                           const QProcessEnvironment& own);
    static QString searchPath(const QString& homeFolder);

    // The four arguments that select the provider and label the requests.
    static QStringList providerOverrides(const QString& jobID);
    // The build's version, else "dev".
    static QString appVersionString();
};

} // namespace vimsel
