#include "connectors/LocalConnectorSave.h"

#include "connectors/ConnectorCatalog.h"
#include "store/Keychain.h"
#include "store/Store.h"

namespace vimsel {

Connector LocalConnectorSave::namesOnly(Connector connector, const QMap<QString, QString>& environment)
{
    connector.environment.clear();
    connector.secretEnvironmentKeys.clear();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (ConnectorCatalog::looksSecret(it.key(), it.value()))
            connector.secretEnvironmentKeys.append(it.key());
        else
            connector.environment.insert(it.key(), QString());
    }
    std::sort(connector.secretEnvironmentKeys.begin(), connector.secretEnvironmentKeys.end());
    return connector;
}

std::optional<QString> LocalConnectorSave::save(Store& store, Connector connector,
                                                const QMap<QString, QString>& environment)
{
    QStringList written;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        const QString item = connector.environmentItemName(it.key());
        written.append(item);
        if (!Keychain::write(it.value(), item)) {
            // The cache took the refused value too: every item of this save goes.
            for (const QString& name : std::as_const(written))
                Keychain::remove(name);
            return QString::fromLatin1(failure);
        }
    }
    Settings settings = store.settings();
    settings.connectors.append(namesOnly(std::move(connector), environment));
    store.setSettings(settings);
    return std::nullopt;
}

} // namespace vimsel
