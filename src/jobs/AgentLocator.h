#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <optional>

namespace vimsel {

// Finds the agent program. A candidate counts when it resolves to a regular
// executable owned by root or by the user that neither group nor others
// may write, every folder from it up to "/" (and from the link, for a
// linked candidate) is owned by root or the user and not writable by others
// (a sticky folder such as /tmp excepted), and its "--version" (run with a
// bare environment and the agent's own home, 5 s at most) names
// "codex-cli" at `minimumVersion` or later. The launcher that npm installs
// (bin/codex.js) counts only with its native program, checked the same way.
// The files are checked on every call; the version answer is kept per file
// identity. Each refusal is logged once, with the check that failed.
class AgentLocator {
public:
    static constexpr int minimumVersion[3] = {0, 169, 0};
    static constexpr int versionTimeoutMs = 5000;

    // `agentHome` is the agent's private home (CODEX_HOME of the version
    // check, so that it writes nothing into the user's own).
    AgentLocator(QStringList candidates, QString agentHome);
    ~AgentLocator();
    // Our own copy (libexec/vimsel/codex beside the program), then the
    // user's and the system's install folders.
    static QStringList defaultCandidates(const QString& homeFolder, const QString& programFolder);

    // The resolved path of the first candidate that counts.
    std::optional<QString> find();
    // Asks every candidate once on a worker so that find() need not wait.
    void warmUp();

    // Whether a "--version" output names a good enough version.
    static bool acceptsVersionOutput(const QByteArray& output);
    // The native program of the npm launcher at `launcher` (a resolved
    // path ending in ".js"): the package's own vendor/ folder, else the
    // platform package that node would find from the launcher's package.
    static std::optional<QString> nativeProgram(const QString& launcher);

private:
    struct Identity {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Answer {
        QList<Identity> identity;
        bool good = false;
    };
    struct Checked {
        QString path;
        QList<Identity> identity;
    };

    // The resolved path and the identities of what will run, or why not.
    static std::optional<Checked> check(const QString& candidate, QString& refusal);
    static std::optional<Identity> checkFile(const QString& path, QString& refusal);
    static bool checkFolders(const QString& from, QString& refusal);
    bool askVersion(const QString& path) const;
    void noteRefusal(const QString& candidate, const QString& refusal);

    QStringList m_candidates;
    QString m_agentHome;
    QMutex m_lock;
    QHash<QString, Answer> m_answers;
    QHash<QString, QString> m_refusals;
    // The warm-up's thread; waited for before the locator goes.
    QThreadPool m_worker;
};

} // namespace vimsel
