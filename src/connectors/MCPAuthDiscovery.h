#pragma once

#include "connectors/MCPAuthSession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

// Finding who protects an MCP server (protected-resource metadata, then the
// authorization server's metadata), registering Vimsel there as a public
// client, and the random values and challenge of a PKCE sign-in. Only https
// addresses are contacted; one request at a time.
class MCPAuthDiscovery {
public:
    static constexpr int metadataRequestMs = 15000;
    static constexpr int registrationRequestMs = 20000;

    // Texts as the documents give them: the sign-in sends them unchanged.
    struct Result {
        QString resource;
        QString authorizationServer;
        QUrl authorizationEndpoint;
        QString tokenEndpoint;
        std::optional<QUrl> registrationEndpoint;
    };

    struct Client {
        QString clientID;
        std::optional<QString> clientSecret;
    };

    // Throws noAuthServer once every candidate failed.
    static QCoro::Task<Result> discover(QUrl serverURL, MCPAuthSession& session);
    // Throws registrationRefused on any failure.
    static QCoro::Task<Client> registerClient(QUrl endpoint, QString redirectURI, MCPAuthSession& session);

    // `byteCount` secure random bytes as unpadded base64url; throws the
    // server failure when the random source fails.
    static QString randomURLSafeString(int byteCount);
    static QString codeChallenge(const QString& verifier);

    // The steps, for tests.
    static QCoro::Task<std::optional<QUrl>> probeResourceMetadataURL(QUrl serverURL, MCPAuthSession& session);
    static std::optional<QString> resourceMetadataParameter(const QString& header);
    static QList<QUrl> protectedResourceMetadataURLs(const QUrl& serverURL);
    static QList<QUrl> authorizationServerMetadataURLs(const QUrl& issuer);
    // First occurrences, compared as encoded text, order kept.
    static QList<QUrl> uniqueURLs(const QList<QUrl>& urls);
    static bool resourceMatches(const QString& resource, const QUrl& serverURL);
    static QString normalizedResourcePath(const QUrl& url);
    static QCoro::Task<Result> fetchAuthorizationServer(QString issuer, QString resource, MCPAuthSession& session);
    // Compact JSON, keys sorted.
    static QByteArray registrationBody(const QString& redirectURI);
};

} // namespace vimsel
