#pragma once

#include "platform/Clock.h"
#include "store/Connector.h"
#include "store/MCPAuthStorage.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vimsel {

class Latch;

// Bearer tokens of connectors that signed in with OAuth: the stored token
// while it has more than two minutes left, else one refresh at the token
// endpoint, shared by every caller that asks meanwhile and bounded by
// refreshSeconds. The last refresh of each connector that failed is kept
// with its text until one succeeds. Main thread.
class MCPAuthTokenManager {
public:
    static constexpr double refreshMarginSeconds = 120;
    // Silence at a time, and the whole request.
    static constexpr int requestMs = 20000;
    static constexpr double exchangeSeconds = 30;
    // The whole of one refresh.
    static constexpr double refreshSeconds = 4;
    // The largest token answer read.
    static constexpr qint64 answerBytes = 256 * 1024;
    // How long a caller waits for the keyring's answer.
    static constexpr double keychainSeconds = 6;

    // The keyring did not answer within keyringSeconds: nothing is known
    // of the connector's sign-in, which is no failure of its server.
    class KeyringSilent : public std::exception {
    public:
        const char* what() const noexcept override { return "the keyring did not answer in time"; }
    };

    struct Tokens {
        QHash<QUuid, QString> tokens;
        // The connectors asked for whose items the keyring did not answer.
        QList<QUuid> unread;
        // The connectors whose refresh failed or went past its bound, with
        // the failure's text.
        QHash<QUuid, QString> refreshFailed;
    };

    struct TokenResponse {
        QString accessToken;
        std::optional<QString> refreshToken;
        std::optional<double> expiresIn;
    };

    struct Services {
        MCPAuthStorage* storage = nullptr;
        // TLS settings of every request; none keeps the system's roots.
        std::optional<QSslConfiguration> ssl;
        // Default: the current time.
        std::function<QDateTime()> now;
        // The requests' deadlines. Default: the system clock.
        platform::Clock* clock = nullptr;
        // How long a caller waits for the keyring's answer.
        double keyringSeconds = keychainSeconds;
    };

    explicit MCPAuthTokenManager(Services services);
    ~MCPAuthTokenManager();

    // None when the connector has no usable token; a stop ends only this
    // caller's wait. The keyring's answer is awaited for up to
    // keyringSeconds, off the main thread.
    QCoro::Task<std::optional<QString>> accessToken(QString key, std::stop_token stop = {});
    // Whether the connector has an OAuth record, by the keyring's answer;
    // KeyringSilent when there is none in time.
    QCoro::Task<bool> hasRecord(QString key);

    // The bearer tokens of those connectors that have an OAuth record and a
    // usable token, asked together.
    QCoro::Task<Tokens> tokens(QList<Connector> connectors);

    // One form-encoded token request, its answer read up to answerBytes
    // within `seconds`; throws MCPAuth failures, transportFailure() texts
    // for a connection that failed or timed out, and cancelled for a stop.
    QCoro::Task<TokenResponse> requestToken(QUrl endpoint, QList<QPair<QString, QString>> parameters,
                                            std::stop_token stop = {}, double seconds = exchangeSeconds);

    // The text of the connector's last refresh when it failed; none once
    // one succeeded.
    std::optional<QString> refreshFailure(const QString& key) const;

    // What the user reads when the token request got no answer.
    static QString transportFailure(QNetworkReply::NetworkError error);
    // Names sorted; all but ASCII letters, digits and "-._~" percent-encoded.
    static QByteArray formBody(QList<QPair<QString, QString>> parameters);
    static TokenResponse parseTokenResponse(const QByteArray& body);
    static QString tokenErrorMessage(const QByteArray& body, int status);
    // `now` plus a lifetime of at least 0 and at most ten years; none
    // without a finite lifetime.
    static std::optional<QDateTime> expiryAfter(const QDateTime& now, std::optional<double> expiresIn);

private:
    // A connector's items as the keyring holds them.
    struct Stored {
        std::optional<OAuthRecord> record;
        std::optional<QString> token;
    };
    struct Flight {
        std::shared_ptr<Latch> done;
        std::optional<QString> token;
        // Why the refresh gave no token.
        std::optional<QString> failure;
    };
    struct Answer {
        std::optional<QString> token;
        std::optional<QString> refreshFailure;
    };

    // None when the keyring did not answer in time.
    QCoro::Task<std::optional<Stored>> stored(QString key);
    // In the keys' order; none when the keyring did not answer in time.
    QCoro::Task<std::optional<QList<Stored>>> storedAll(QStringList keys);
    QCoro::Task<std::optional<QString>> tokenFrom(QString key, Stored found, std::stop_token stop);
    QCoro::Task<Answer> answerFrom(QString key, Stored found, std::stop_token stop);
    QCoro::Task<> refresh(QString key, OAuthRecord record, std::shared_ptr<Flight> flight);

    Services m_services;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
    QHash<QString, QString> m_refreshFailures;
};

} // namespace vimsel
