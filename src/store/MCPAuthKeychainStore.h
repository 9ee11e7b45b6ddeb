#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// Where MCP authorisation items are kept: string items by name. The system
// one is the keychain; tests hand in their own.
class MCPAuthKeychainStore {
public:
    virtual ~MCPAuthKeychainStore() = default;

    virtual std::optional<QString> read(const QString& name) = 0;
    // True when the item was stored.
    virtual bool write(const QString& value, const QString& name) = 0;
    virtual void remove(const QString& name) = 0;

    // Forwards to Keychain.
    static MCPAuthKeychainStore& system();
};

} // namespace vimsel
