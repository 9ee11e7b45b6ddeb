#include "store/MCPAuthKeychainStore.h"

#include "store/Keychain.h"

namespace vimsel {

std::optional<QString> MCPAuthSystemKeychainStore::read(const QString& name)
{
    return Keychain::read(name);
}

bool MCPAuthSystemKeychainStore::write(const QString& value, const QString& name)
{
    return Keychain::write(value, name);
}

void MCPAuthSystemKeychainStore::remove(const QString& name)
{
    Keychain::remove(name);
}

} // namespace vimsel
