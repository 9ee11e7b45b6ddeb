#pragma once

#include "cloud/PromptKeys.h"
#include "cloud/PromptTemplates.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include "store/NetworkOnDemand.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVersionNumber>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

// The Talk profiles in force. Newer profile texts come from the account as
// a signed, sealed prompt bundle; an accepted bundle replaces the profiles
// as a whole and is kept in the data folder ("prompt-bundle.json") so that
// it is in force from the next start on. Until one is accepted the
// built-in "profile." templates are used. Main thread.
class PromptBundle : public QObject {
    Q_OBJECT
public:
    struct Context {
        // Settings.cloudURL.
        std::function<QString()> cloudURL;
        // The stored account token.
        std::function<std::optional<QString>()> token;
        // The data folder.
        QString directory;
        // None: no bundle is ever fetched or accepted.
        std::optional<PromptKeys> keys;
        // Default: the current UTC time.
        std::function<QDateTime()> now;
        // Default: the built-in table.
        const PromptTemplates* templates = nullptr;
    };

    static constexpr int refreshIntervalSeconds = 1800;
    static constexpr int minimumGapSeconds = 60;
    static constexpr int timeoutSeconds = 20;
    static constexpr qsizetype profileNameLimit = 40;
    static constexpr qsizetype profileTextLimit = 400000;
    // Larger bundles and cache files are not read.
    static constexpr qint64 maxBundleBytes = 32 * 1024 * 1024;
    static constexpr const char* cacheFileName = "prompt-bundle.json";

    explicit PromptBundle(Context context, QObject* parent = nullptr);

    // At launch: puts the cached bundle in force when it passes every check,
    // then refreshes now and every 30 minutes.
    void loadCache();
    // Checks and opens a bundle document; true when its profiles replaced
    // those in force. A bundle older than the one in force is refused.
    bool apply(const QJsonObject& document);
    // Fetches the bundle, at most once a minute, only when signed in.
    // Failures change nothing.
    QCoro::Task<> refresh();

    const QHash<QString, QString>& profiles() const { return m_profiles; }
    const std::optional<QString>& etag() const { return m_etag; }

    // The downloaded profile of that name (even when empty), else the
    // built-in "profile." template, else empty text.
    QString profile(const QString& name) const;
    // The system prompt of a Talk request: "core", with the named profile
    // after a blank line when it has text; without "core", "assistant.talk".
    QString talkSystemPrompt(const QString& profileName) const;

Q_SIGNALS:
    void profilesChanged();

private:
    enum class Verdict { accepted, rejected, older };

    Verdict check(const QJsonObject& document);
    QString cachePath() const;

    Context m_context;
    NetworkOnDemand m_network;
    QTimer m_timer;
    QHash<QString, QString> m_profiles;
    // The signed version in force, and the payloads (SHA-256) in force now
    // and replaced before.
    std::optional<QVersionNumber> m_version;
    std::optional<QByteArray> m_payload;
    QSet<QByteArray> m_replacedPayloads;
    std::optional<QString> m_etag;
    QDateTime m_lastFetch;
};

} // namespace vimsel
