#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// Where the MCP OAuth items live: string items by name.
class MCPAuthKeychainStore {
public:
    virtual ~MCPAuthKeychainStore() = default;
    virtual std::optional<QString> read(const QString& name) = 0;
    // True on success.
    virtual bool write(const QString& value, const QString& name) = 0;
    virtual void remove(const QString& name) = 0;
};

// The system keychain (Keychain).
class MCPAuthSystemKeychainStore final : public MCPAuthKeychainStore {
public:
    std::optional<QString> read(const QString& name) override;
    bool write(const QString& value, const QString& name) override;
    void remove(const QString& name) override;
};

} // namespace vimsel
