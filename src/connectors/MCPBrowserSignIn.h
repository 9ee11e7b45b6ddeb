#pragma once

#include "connectors/MCPAuthTokenManager.h"
#include "connectors/api/MCPAuth.h"
#include "store/MCPAuthStorage.h"

#include <QDateTime>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

// The OAuth sign-in to an MCP server in the user's browser: discovery, a
// registered client (the user's own, or one registered on the spot), PKCE
// with S256 through the loopback listener, the code exchange and the
// guarded save. Every run makes its own values, listener and session, and
// the whole run, browser included, has one time limit. Main thread.
class MCPBrowserSignIn final : public MCPAuth::SignIn {
public:
    static constexpr double timeLimitSeconds = 300;

    struct Services {
        MCPAuthStorage* storage = nullptr;
        // The code exchange.
        MCPAuthTokenManager* tokens = nullptr;
        // TLS settings of discovery and registration; none keeps the
        // system's roots.
        std::optional<QSslConfiguration> ssl;
        // Opens an address in the default browser; false when it cannot.
        std::function<bool(const QUrl&)> openBrowser;
        // Default: the current time.
        std::function<QDateTime()> now;
        double timeLimitSeconds = MCPBrowserSignIn::timeLimitSeconds;
    };

    explicit MCPBrowserSignIn(Services services);

    QCoro::Task<> signIn(QUrl serverURL, QString connectorKey, std::optional<QString> clientID,
                         std::optional<QString> clientSecret, std::stop_token stop = {}) override;

    // The authorization endpoint's own query first, then the seven items.
    static QUrl authorizationURL(const QUrl& endpoint, const QString& clientID, const QString& redirectURI,
                                 const QString& state, const QString& challenge, const QString& resource);

private:
    struct Run {
        QUrl serverURL;
        QString connectorKey;
        std::optional<QString> clientID;
        std::optional<QString> clientSecret;
    };
    static QCoro::Task<> perform(Services services, Run run, std::stop_token halt);

    Services m_services;
};

} // namespace vimsel
