#pragma once

#include "store/Connector.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

// The connectors a job run offers the agent program: which ones, under which
// server names, with which tools, as "-c" overrides; their secrets go only
// into the child's environment.
class ConnectorServers {
public:
    static constexpr qsizetype maxUserConnectors = 16;
    static constexpr int startupTimeoutSec = 20;
    static constexpr int startupGraceMs = 15000;

    // A local connector checked and resolved by the connector catalogue:
    // the command's path, its arguments and its environment with the
    // secret values filled in.
    struct LocalCommand {
        QString command;
        QStringList arguments;
        QMap<QString, QString> environment;
    };
    struct Catalogue {
        // None when the connector fails the check.
        std::function<std::optional<LocalCommand>(const Connector&)> validate;
        // Whether a variable looks like a secret by its name and value.
        std::function<bool(const QString& name, const QString& value)> looksSecret;
        // The account's connected-apps connector.
        QUuid appsConnectorID;
    };
    struct Split {
        QMap<QString, QString> plain;
        QMap<QString, QString> secret;
    };

    // The name lower-cased, every character other than a-z, 0-9, "_" and
    // "-" a hyphen, the first 40 kept; "connector" when nothing is left.
    static QString nameKey(const QString& name);
    static QString mcpServerKey(const Connector& connector) { return nameKey(connector.name); }
    static QList<Connector> connectorsForAgent(const QList<Connector>& connectors, const QUuid& appsConnectorID);
    static Split splitEnvironment(const Connector& connector, const QMap<QString, QString>& environment,
                                  const Catalogue& catalogue);
    // False, changing nothing, when a name is in `target` with another value.
    static bool mergeWithoutConflict(const QMap<QString, QString>& table, QMap<QString, QString>& target);
    // Whether a secret variable of that name could steer the agent, its
    // tools or its interpreters; such a connector is left out.
    static bool isReservedVariable(const QString& name);
    // "VIMSEL_CONNECTOR_" + the id's upper-case hex digits + "_TOKEN".
    static QString tokenVariable(const QUuid& id);

    // The overrides, in order; secret variables are written into `environment`.
    static QStringList overrides(const QList<Connector>& connectors, const QHash<QUuid, QStringList>& tools,
                                 QProcessEnvironment& environment, const Catalogue& catalogue);
};

} // namespace vimsel
