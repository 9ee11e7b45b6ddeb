#pragma once

#include "store/MCPAuthKeychainStore.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace vimsel {

// The OAuth items of MCP connectors, for a connector key K ("connector." and
// its upper-case id): K holds the current access token, K + ".oauth" the
// record that renews it. A connector's generation rises whenever its
// credentials are removed, so a sign-in or renewal that read an older
// generation before its network work writes nothing back. One lock guards
// the generations and the whole of a guarded save. Callable from any
// thread; reads block on the keychain, so keep them off the main thread.
class MCPAuthStorage {
public:
    explicit MCPAuthStorage(MCPAuthKeychainStore& store);

    // On the system keychain.
    static MCPAuthStorage& shared();

    static QString recordItem(const QString& key) { return key + QStringLiteral(".oauth"); }

    quint64 generation(const QString& key);
    // The key's counter plus one, wrapping to 0 after the largest value.
    void bumpGeneration(const QString& key);
    // Bumps first, then deletes both items.
    void removeCredentials(const QString& key);

    std::optional<QString> storedAccessToken(const QString& key);
    // The record's text as stored; whether it decodes is the reader's.
    std::optional<QString> recordText(const QString& key);

    // Writes the token to K, then the record to K + ".oauth", only while the
    // key's generation is still `expectedGeneration`; when either write
    // fails both items are put back as they were. False when nothing new
    // stayed stored.
    bool storeTokens(const QString& accessToken, const QString& recordJson, const QString& key,
                     quint64 expectedGeneration);

private:
    MCPAuthKeychainStore& m_store;
    std::mutex m_lock;
    QHash<QString, quint64> m_generations;
};

} // namespace vimsel
