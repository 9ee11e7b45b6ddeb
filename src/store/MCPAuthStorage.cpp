#include "store/MCPAuthStorage.h"

#include "store/Keychain.h"

namespace vimsel {

namespace {

class SystemKeychainStore final : public MCPAuthKeychainStore {
public:
    std::optional<QString> read(const QString& name) override { return Keychain::read(name); }
    bool write(const QString& value, const QString& name) override { return Keychain::write(value, name); }
    void remove(const QString& name) override { Keychain::remove(name); }
};

void putBack(MCPAuthKeychainStore& store, const QString& name, const std::optional<QString>& old)
{
    if (old)
        (void)store.write(*old, name);
    else
        store.remove(name);
}

} // namespace

MCPAuthKeychainStore& MCPAuthKeychainStore::system()
{
    static SystemKeychainStore store;
    return store;
}

MCPAuthStorage::MCPAuthStorage(MCPAuthKeychainStore& store)
    : m_store(store)
{
}

MCPAuthStorage& MCPAuthStorage::shared()
{
    static MCPAuthStorage instance(MCPAuthKeychainStore::system());
    return instance;
}

quint64 MCPAuthStorage::generation(const QString& key)
{
    std::lock_guard guard(m_lock);
    return m_generations.value(key, 0);
}

void MCPAuthStorage::bumpGeneration(const QString& key)
{
    std::lock_guard guard(m_lock);
    quint64& counter = m_generations[key];
    ++counter;
}

void MCPAuthStorage::removeCredentials(const QString& key)
{
    // A guarded save holding the lock ends before the bump; one after it
    // sees the new generation and writes nothing.
    bumpGeneration(key);
    m_store.remove(key);
    m_store.remove(recordItem(key));
}

std::optional<QString> MCPAuthStorage::storedAccessToken(const QString& key)
{
    return m_store.read(key);
}

std::optional<QString> MCPAuthStorage::recordText(const QString& key)
{
    return m_store.read(recordItem(key));
}

bool MCPAuthStorage::storeTokens(const QString& accessToken, const QString& recordJson, const QString& key,
                                 quint64 expectedGeneration)
{
    std::lock_guard guard(m_lock);
    if (m_generations.value(key, 0) != expectedGeneration)
        return false;
    const QString record = recordItem(key);
    const std::optional<QString> oldToken = m_store.read(key);
    const std::optional<QString> oldRecord = m_store.read(record);
    if (m_store.write(accessToken, key) && m_store.write(recordJson, record))
        return true;
    putBack(m_store, key, oldToken);
    putBack(m_store, record, oldRecord);
    return false;
}

} // namespace vimsel
