#pragma once

#include "store/MCPAuthKeychainStore.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace vimsel {

// What refreshing a connector's OAuth token needs, stored as JSON beside
// its access token.
struct OAuthRecord {
    std::optional<QString> refreshToken;
    // Whole seconds, UTC.
    std::optional<QDateTime> expiresAt;
    QString tokenEndpoint;
    QString clientID;
    std::optional<QString> clientSecret;
    QString resource;

    bool operator==(const OAuthRecord&) const = default;
};

// The one owner of connectors' OAuth items: for key K, K holds the access
// token and K + ".oauth" the record. A connector's generation counter rises
// whenever its credentials are dropped, and a save made for an older
// generation writes nothing. Any thread.
class MCPAuthStorage {
public:
    static MCPAuthStorage& shared();

    explicit MCPAuthStorage(MCPAuthKeychainStore& store);

    // Guards the store, the generations and each whole guarded save.
    std::mutex lock;

    // Under `lock`: the key's counter plus one (0 before the first bump).
    void bumpGeneration(const QString& key);
    quint64 generation(const QString& key);

    // Bumps the generation, then deletes both items.
    void removeCredentials(const QString& key);
    // Whether K + ".oauth" is there; its text is not read.
    bool hasRecord(const QString& key);
    // None when absent or undecodable.
    std::optional<OAuthRecord> loadRecord(const QString& key);
    std::optional<QString> storedAccessToken(const QString& key);
    // Writes both items only while the generation is `expected`; on a failed
    // write both are put back as they were.
    bool storeTokens(const QString& accessToken, const OAuthRecord& record, const QString& key, quint64 expected);

    // Compact JSON with the keys sorted.
    static QString encodeRecord(const OAuthRecord& record);
    static std::optional<OAuthRecord> decodeRecord(const QString& text);

private:
    MCPAuthKeychainStore& m_store;
    QHash<QString, quint64> m_generations;
};

} // namespace vimsel
