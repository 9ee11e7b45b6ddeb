#pragma once

#include "store/Connector.h"
#include "store/MCPAuthStorage.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vimsel {

class Latch;

// Bearer tokens of connectors that signed in with OAuth: the stored token
// while it has more than two minutes left, else one refresh at the token
// endpoint, shared by every caller that asks meanwhile. Main thread.
class MCPAuthTokenManager {
public:
    static constexpr double refreshMarginSeconds = 120;
    static constexpr int requestMs = 20000;
    static constexpr double exchangeSeconds = 30;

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
    };

    explicit MCPAuthTokenManager(Services services);
    ~MCPAuthTokenManager();

    // None when the connector has no usable token; a stop ends only this
    // caller's wait.
    QCoro::Task<std::optional<QString>> accessToken(QString key, std::stop_token stop = {});

    // The bearer tokens of those connectors that have an OAuth record and a
    // usable token, asked together.
    QCoro::Task<QHash<QUuid, QString>> tokens(QList<Connector> connectors);

    // One form-encoded token request; throws MCPAuth failures or a
    // transport error.
    QCoro::Task<TokenResponse> requestToken(QUrl endpoint, QList<QPair<QString, QString>> parameters);

    // Names sorted; all but ASCII letters, digits and "-._~" percent-encoded.
    static QByteArray formBody(QList<QPair<QString, QString>> parameters);
    static TokenResponse parseTokenResponse(const QByteArray& body);
    static QString tokenErrorMessage(const QByteArray& body, int status);
    // `now` plus a lifetime of at least 0 and at most ten years; none
    // without a finite lifetime.
    static std::optional<QDateTime> expiryAfter(const QDateTime& now, std::optional<double> expiresIn);

private:
    struct Flight {
        std::shared_ptr<Latch> done;
        std::optional<QString> token;
    };

    QCoro::Task<> refresh(QString key, OAuthRecord record, std::shared_ptr<Flight> flight);

    Services m_services;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
};

} // namespace vimsel
