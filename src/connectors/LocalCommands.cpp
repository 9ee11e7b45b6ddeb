/*
 * Turns a connector's command, arguments and environment into a checked LocalServer, or into the
 * first error found. validate() has resolveCommand() find an absolute path to an executable file,
 * then checks arguments and variables against the catalog's limits; description() gives the text
 * for each error. Apart from that, looksSecret() judges by name and form whether a value is
 * probably a credential. Nothing is run here.
 */
#include "connectors/ConnectorCatalog.h"

#include "kit/Graphemes.h"

#include <QDir>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

using Error = ConnectorCatalog::LocalCommandError;

// The directories a bare command name is looked for in: PATH first (its
// first 128 entries), then the usual install folders.
QStringList searchDirectories()
{
    QStringList out;
    const QStringList path = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    // The cap applies to PATH alone, so the folders added below are searched however long PATH is.
    // Order decides: the first folder with a match wins.
    out += path.mid(0, ConnectorCatalog::maxPathDirectories);
    out << QStringLiteral("/opt/homebrew/bin") << QStringLiteral("/usr/local/bin")
        << QDir::homePath() + QStringLiteral("/.local/bin") << QStringLiteral("/usr/bin") << QStringLiteral("/bin");
    return out;
}

} // namespace

QString ConnectorCatalog::description(LocalCommandError error)
{
    switch (error) {
    case Error::missingCommand:
        return QStringLiteral("Enter an absolute command path or a command available on PATH.");
    case Error::commandNotFound:
        return QStringLiteral("That command is not executable or could not be found on PATH.");
    case Error::invalidArgument:
        return QStringLiteral("A command argument is too long.");
    case Error::invalidEnvironmentName:
        return QStringLiteral("Environment variable names may contain letters, numbers and underscores, and cannot "
                              "start with a number.");
    case Error::environmentTooLarge:
        return QStringLiteral("The command environment is too large. Keep it to 64 small values.");
    }
    return {};
}

// stat follows symbolic links, so a link to an executable passes. Directories are ruled out
// separately because their execute bit only means they may be entered. cleanPath tidies the text
// of the path and leaves links unresolved.
std::optional<QString> ConnectorCatalog::executableFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || S_ISDIR(info.st_mode) || ::access(native.constData(), X_OK) != 0)
        return std::nullopt;
    return QDir::cleanPath(path);
}

std::variant<QString, ConnectorCatalog::LocalCommandError> ConnectorCatalog::resolveCommand(const QString& command)
{
    // The system calls stop at a NUL, so without this check the file tested could differ from the
    // string returned.
    if (Graphemes::count(command) > maxCommandLength || command.contains(QChar(u'\0')))
        return Error::commandNotFound;
    if (command.startsWith(u'/')) {
        if (const std::optional<QString> file = executableFile(command))
            return *file;
        return Error::commandNotFound;
    }
    // A relative path such as bin/tool is refused, as its meaning would depend on the working
    // directory.
    if (command.contains(u'/'))
        return Error::commandNotFound;
    for (const QString& directory : searchDirectories()) {
        // Skips relative PATH entries such as "." for the same reason; the result is therefore an
        // absolute path.
        if (!directory.startsWith(u'/'))
            continue;
        if (const std::optional<QString> file = executableFile(directory + u'/' + command))
            return *file;
    }
    return Error::commandNotFound;
}

std::variant<ConnectorCatalog::LocalServer, ConnectorCatalog::LocalCommandError>
ConnectorCatalog::validate(const Connector& connector, const std::optional<QMap<QString, QString>>& environment)
{
    const QString command = connector.command.value_or(QString()).trimmed();
    if (command.isEmpty())
        return Error::missingCommand;
    const auto resolved = resolveCommand(command);
    if (const auto* error = std::get_if<Error>(&resolved))
        return *error;

    LocalServer server;
    server.command = std::get<QString>(resolved);
    // Arguments past the limit are dropped without an error; only an overlong one among those kept
    // is refused.
    server.arguments = connector.arguments.mid(0, maxArguments);
    for (const QString& argument : std::as_const(server.arguments)) {
        if (Graphemes::count(argument) > maxArgumentLength)
            return Error::invalidArgument;
    }

    // A given environment replaces the connector's own entirely; the two are not merged.
    const QMap<QString, QString> checked = environment ? *environment : connector.resolvedEnvironment();
    if (checked.size() > maxEnvironmentEntries)
        return Error::environmentTooLarge;
    // Allows up to 128 characters: "_KEY1" passes, "1KEY" and an empty name do not.
    static const QRegularExpression validName(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]{0,127}\\z"));
    qsizetype bytes = 0;
    for (auto it = checked.cbegin(); it != checked.cend(); ++it) {
        if (!validName.match(it.key()).hasMatch())
            return Error::invalidEnvironmentName;
        // Names and values add up over all variables in UTF-8 bytes, while the limit on a single
        // value counts graphemes: "é" as one code point is two bytes but one grapheme.
        bytes += it.key().toUtf8().size() + it.value().toUtf8().size();
        if (Graphemes::count(it.value()) > maxEnvironmentValueLength || bytes > maxEnvironmentBytes)
            return Error::environmentTooLarge;
    }
    server.environment = checked;
    return server;
}

bool ConnectorCatalog::looksSecret(const QString& name, const QString& value)
{
    // Dashes become underscores, so "X-Api-Key" is found through "api_key". Words match anywhere
    // in the name, so "AUTHOR" counts too, through "auth".
    const QString normalised = name.toLower().replace(u'-', u'_');
    static const QStringList secretWords{"token",       "secret",     "password", "passwd", "api_key",
                                         "apikey",      "private_key", "credential", "auth"};
    for (const QString& word : secretWords) {
        if (normalised.contains(word))
            return true;
    }
    const QString text = value.trimmed();
    // Secret-key, classic and fine-grained personal tokens of the code
    // host, the chat service's bot and user tokens, and a bearer value.
    static const QStringList tokenForms{"sk-", "ghp_", "github_pat_", "xoxb-", "xoxp-", "Bearer "};
    for (const QString& form : tokenForms) {
        if (text.startsWith(form))
            return true;
    }
    // Without a telling name or prefix, a value must be long, free of spaces and contain at least
    // one of the listed signs. Letters and digits alone do not count, whatever their length.
    if (Graphemes::count(text) < secretValueLength)
        return false;
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return QStringLiteral("-_./+=").contains(c); });
}

} // namespace vimsel
