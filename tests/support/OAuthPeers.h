#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace vimsel::test {

// An MCP server protected by a real OAuth authorization server, both behind
// node's https with the test CA (oauth-peers.mjs): oidc-provider with
// dynamic registration and resource indicators, and a resource server of
// the MCP SDK with the tools "get-notes" (read-only) and "send-note".
// Clients registered by hand: "hand-secret" (secret "hand-secret-value")
// and "hand-public", both for http://127.0.0.1:49153/callback.
class OAuthPeers {
public:
    OAuthPeers();
    ~OAuthPeers();

    // False, with a reason, when node or the npm packages are missing.
    bool start();
    QString error() const { return m_error; }

    QString issuer() const { return m_issuer; }
    QUrl mcp() const { return m_mcp; }
    // The query of every authorization request so far, in order.
    QList<QJsonObject> authorizationRequests();

    // The browser: curl with the test CA and a cookie jar, following every
    // redirect, the last one to the sign-in's listener. True once started.
    bool follow(const QUrl& url);
    // A folder holding an "xdg-open" that does what follow() does, for the
    // desktop's own opener.
    QString browserFolder() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_node;
    QList<std::shared_ptr<QProcess>> m_browsers;
    QList<QJsonObject> m_requests;
    QString m_issuer;
    QUrl m_mcp;
    QString m_error;
};

} // namespace vimsel::test
