#pragma once

#include "store/Connector.h"

#include <QMap>
#include <QString>

#include <optional>

namespace vimsel {

class Store;

// Saves a local command connector: every environment value goes to the
// connector's keychain items ("connector.<UUID>.environment.<NAME>") and the
// settings keep only the names, the secret-looking ones under the secret
// keys. There is never a plain fallback: when the keyring refuses a value,
// nothing is saved.
class LocalConnectorSave {
public:
    LocalConnectorSave() = delete;

    static constexpr const char* failure = "Couldn't save the connector: the keyring is locked.";

    // The connector as the settings keep it: plain names with empty values,
    // secret names sorted.
    static Connector namesOnly(Connector connector, const QMap<QString, QString>& environment);
    // Stores the values and appends the connector to the settings; the
    // failure's sentence when nothing was saved.
    static std::optional<QString> save(Store& store, Connector connector, const QMap<QString, QString>& environment);
};

} // namespace vimsel
