#pragma once

#include "connectors/api/ConnectedApps.h"
#include "store/Connector.h"

#include <QStringList>

#include <optional>

namespace vimsel {

// What jobs get of the connected apps: the one remote connector the account
// hosts for them ("Vimsel apps"), built fresh for every job and never
// stored, the guidance block for the agent, and the connector's tool names.
class AppsConnector {
public:
    AppsConnector() = delete;

    static constexpr const char* name = "Vimsel apps";

    // The connection service's own tools, never listed as app tools.
    static const QStringList& serviceMetaTools();

    // Changes whenever the set of active account ids or the writes choice
    // does, and from one run of the program to the next.
    static QString fingerprint(QStringList accountIDs, bool writes);
    // None when signed out, without an active account or without a token.
    static std::optional<Connector> make(bool signedIn, const QList<ConnectedApps::Account>& active, bool writes,
                                         const std::optional<QString>& token, const QString& apiBase);
    static std::optional<QString> guidance(bool signedIn, const QList<ConnectedApps::Account>& active, bool writes);
    // The tools' names without the service's own, sorted.
    static QStringList toolNames(const QStringList& tools);
};

} // namespace vimsel
