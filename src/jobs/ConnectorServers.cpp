#include "jobs/ConnectorServers.h"

#include "jobs/TomlString.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace vimsel {

namespace {

QString tomlList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(tomlString(name));
    return u'[' + quoted.join(u',') + u']';
}

// A bare TOML key as it is, any other name quoted.
QString tomlKey(const QString& name)
{
    static const QRegularExpression bare(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    return bare.match(name).hasMatch() ? name : tomlString(name);
}

bool isUsableRemoteAddress(const QString& address)
{
    return ConnectorServers::isUsableRemoteURL(QUrl(address, QUrl::StrictMode));
}

} // namespace

bool ConnectorServers::isUsableRemoteURL(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && !url.host().isEmpty()
           && url.userName().isEmpty() && url.password().isEmpty() && !url.hasFragment();
}

QString ConnectorServers::nameKey(const QString& name)
{
    // One hyphen per character: a character outside the BMP is one, not two.
    QString key;
    for (const char32_t c : name.toLower().toUcs4()) {
        const bool kept = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-';
        key += kept ? QChar(char16_t(c)) : QChar(u'-');
        if (key.size() == 40)
            break;
    }
    return key.isEmpty() ? QStringLiteral("connector") : key;
}

QList<Connector> ConnectorServers::connectorsForAgent(const QList<Connector>& connectors,
                                                      const QUuid& appsConnectorID)
{
    QList<Connector> out;
    QSet<QString> appKeys;
    for (const Connector& connector : connectors) {
        if (connector.id == appsConnectorID) {
            out.append(connector);
            appKeys.insert(mcpServerKey(connector));
        }
    }
    qsizetype users = 0;
    for (const Connector& connector : connectors) {
        if (connector.id == appsConnectorID || appKeys.contains(mcpServerKey(connector)))
            continue;
        if (users++ >= maxUserConnectors)
            break;
        out.append(connector);
    }
    return out;
}

ConnectorServers::Split ConnectorServers::splitEnvironment(const Connector& connector,
                                                           const QMap<QString, QString>& environment,
                                                           const Catalogue& catalogue)
{
    Split split;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        const bool secret = connector.secretEnvironmentKeys.contains(it.key())
                            || (catalogue.looksSecret && catalogue.looksSecret(it.key(), it.value()));
        (secret ? split.secret : split.plain).insert(it.key(), it.value());
    }
    return split;
}

bool ConnectorServers::mergeWithoutConflict(const QMap<QString, QString>& table, QMap<QString, QString>& target)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const auto known = target.constFind(it.key());
        if (known != target.cend() && *known != it.value())
            return false;
    }
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        target.insert(it.key(), it.value());
    return true;
}

bool ConnectorServers::isReservedVariable(const QString& name)
{
    const QString upper = name.toUpper();
    static const QStringList exact{QStringLiteral("PATH"), QStringLiteral("HOME"), QStringLiteral("NODE_OPTIONS"),
                                   QStringLiteral("BASH_ENV"), QStringLiteral("ENV")};
    static const QStringList prefixes{QStringLiteral("CODEX_"), QStringLiteral("SSL_"), QStringLiteral("PYTHON"),
                                      QStringLiteral("LD_"), QStringLiteral("VIMSEL_")};
    if (exact.contains(upper) || upper.endsWith(u"_PROXY"))
        return true;
    for (const QString& prefix : prefixes) {
        if (upper.startsWith(prefix))
            return true;
    }
    return false;
}

QString ConnectorServers::tokenVariable(const QUuid& id)
{
    return QStringLiteral("VIMSEL_CONNECTOR_") + id.toString(QUuid::Id128).toUpper() + QStringLiteral("_TOKEN");
}

QStringList ConnectorServers::overrides(const QList<Connector>& connectors, const QHash<QUuid, QStringList>& tools,
                                        QProcessEnvironment& environment, const Catalogue& catalogue)
{
    QStringList arguments;
    QMap<QString, QString> secrets;
    QSet<QString> emittedKeys;
    for (const Connector& connector : connectorsForAgent(connectors, catalogue.appsConnectorID)) {
        const QStringList toolNames = tools.value(connector.id);
        const QString key = mcpServerKey(connector);
        // Two servers under one key would share one table, and its token.
        if (!connector.enabled || toolNames.isEmpty() || emittedKeys.contains(key))
            continue;
        const QString prefix = QStringLiteral("mcp_servers.") + key;
        QStringList settings;
        QMap<QString, QString> childVariables;
        if (connector.command) {
            const auto local = catalogue.validate ? catalogue.validate(connector) : std::nullopt;
            if (!local)
                continue;
            const Split split = splitEnvironment(connector, local->environment, catalogue);
            if (std::any_of(split.secret.keyBegin(), split.secret.keyEnd(), isReservedVariable))
                continue;
            QMap<QString, QString> merged = secrets;
            if (!mergeWithoutConflict(split.secret, merged))
                continue;
            secrets = merged;
            QStringList argumentTexts;
            for (const QString& argument : local->arguments)
                argumentTexts.append(tomlString(argument));
            settings.append(QStringLiteral(".command=") + tomlString(local->command));
            settings.append(QStringLiteral(".args=[") + argumentTexts.join(u',') + u']');
            for (auto it = split.plain.cbegin(); it != split.plain.cend(); ++it)
                settings.append(QStringLiteral(".env.") + tomlKey(it.key()) + u'=' + tomlString(it.value()));
            if (!split.secret.isEmpty())
                settings.append(QStringLiteral(".env_vars=") + tomlList(split.secret.keys()));
            childVariables = split.secret;
        } else {
            if (!isUsableRemoteAddress(connector.url))
                continue;
            settings.append(QStringLiteral(".url=") + tomlString(connector.url));
            if (const auto token = connector.resolvedToken()) {
                const QString name = tokenVariable(connector.id);
                childVariables.insert(name, *token);
                settings.append(QStringLiteral(".bearer_token_env_var=") + tomlString(name));
            }
        }
        settings.append(QStringLiteral(".enabled_tools=") + tomlList(toolNames));
        settings.append(QStringLiteral(".startup_timeout_sec=") + QString::number(startupTimeoutSec));
        settings.append(QStringLiteral(".omit_tools_from=")
                        + tomlList({QStringLiteral("deferred"), QStringLiteral("code_mode")}));
        settings.append(QStringLiteral(".default_tools_approval_mode=") + tomlString(QStringLiteral("approve")));
        for (const QString& setting : std::as_const(settings))
            arguments << QStringLiteral("-c") << prefix + setting;
        for (auto it = childVariables.cbegin(); it != childVariables.cend(); ++it)
            environment.insert(it.key(), it.value());
        emittedKeys.insert(key);
    }
    if (!arguments.isEmpty())
        arguments << QStringLiteral("-c") << QStringLiteral("mcp_optional_startup_grace_ms=") + QString::number(startupGraceMs);
    return arguments;
}

} // namespace vimsel
