#include "connectors/MCPAuthDiscovery.h"

#include "cloud/Pkce.h"
#include "connectors/api/MCPAuth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vimsel {

namespace {

const QList<MCPAuthSession::Header> acceptJSON{{"Accept", "application/json"}};

// The same scheme, host and port, with this encoded path and no query.
QUrl withPath(const QUrl& url, const QString& encodedPath)
{
    QUrl out;
    out.setScheme(url.scheme());
    out.setHost(url.host());
    out.setPort(url.port());
    out.setPath(encodedPath, QUrl::TolerantMode);
    return out;
}

QString encodedPathOrEmpty(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    return path == u"/" ? QString() : path;
}

// A 200 answer from an https address, as a JSON object; none otherwise.
QCoro::Task<std::optional<QJsonObject>> fetchDocument(QUrl url, MCPAuthSession& session)
{
    if (!MCPAuth::isHTTPSURL(url))
        co_return std::nullopt;
    const std::optional<MCPAuthSession::Answer> answer =
        co_await session.send("GET", url, acceptJSON, {}, MCPAuthDiscovery::metadataRequestMs,
                              MCPAuthSession::documentBytes);
    if (!answer || !MCPAuth::isHTTPSURL(answer->finalURL) || answer->status != 200)
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(answer->body);
    if (!document.isObject())
        co_return std::nullopt;
    co_return document.object();
}

std::optional<QString> stringMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The unauthenticated initialize request whose refusal names the metadata.
QByteArray probeBody()
{
    const QJsonObject client{{"name", "Vimsel"}, {"version", "1"}};
    const QJsonObject params{{"protocolVersion", "2025-03-26"}, {"capabilities", QJsonObject()}, {"clientInfo", client}};
    const QJsonObject initialize{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", params}};
    return QJsonDocument(initialize).toJson(QJsonDocument::Compact);
}

QList<MCPAuthSession::Header> probeHeaders()
{
    return {{"Content-Type", "application/json"}, {"Accept", "application/json, text/event-stream"}};
}

QList<MCPAuthSession::Header> jsonHeaders()
{
    return {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
}

} // namespace

QString MCPAuthDiscovery::randomURLSafeString(int byteCount)
{
    QByteArray bytes(qMax(byteCount, 0), '\0');
    if (!Pkce::secureRandomBytes(bytes))
        throw MCPAuth::Failure::server(QStringLiteral("Secure random-number generation failed."));
    return Pkce::base64Url(bytes);
}

QString MCPAuthDiscovery::codeChallenge(const QString& verifier)
{
    return Pkce::challengeOf(verifier);
}

std::optional<QString> MCPAuthDiscovery::resourceMetadataParameter(const QString& header)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?:^|[,\s])resource_metadata\s*=\s*(?:\"((?:\\.|[^\"])*)\"|([^,\s]+)))re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(header);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.capturedStart(1) >= 0) {
        QString value = match.captured(1);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        return value;
    }
    return match.captured(2);
}

QList<QUrl> MCPAuthDiscovery::protectedResourceMetadataURLs(const QUrl& serverURL)
{
    if (!serverURL.isValid() || serverURL.scheme().isEmpty() || serverURL.host().isEmpty())
        return {};
    const QString wellKnown = QStringLiteral("/.well-known/oauth-protected-resource");
    QUrl first = withPath(serverURL, wellKnown + encodedPathOrEmpty(serverURL));
    if (serverURL.hasQuery())
        first.setQuery(serverURL.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    QList<QUrl> out;
    for (const QUrl& url : {first, withPath(serverURL, wellKnown)}) {
        if (url.isValid())
            out.append(url);
    }
    return out;
}

QList<QUrl> MCPAuthDiscovery::authorizationServerMetadataURLs(const QUrl& issuer)
{
    if (!issuer.isValid() || issuer.host().isEmpty())
        return {};
    const QString path = encodedPathOrEmpty(issuer);
    QString trimmed = issuer.path(QUrl::FullyEncoded);
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    QList<QUrl> out;
    for (const QString& candidate :
         {QStringLiteral("/.well-known/oauth-authorization-server") + path,
          QStringLiteral("/.well-known/openid-configuration") + path,
          trimmed + QStringLiteral("/.well-known/openid-configuration")}) {
        const QUrl url = withPath(issuer, candidate);
        if (url.isValid())
            out.append(url);
    }
    return uniqueURLs(out);
}

QList<QUrl> MCPAuthDiscovery::uniqueURLs(const QList<QUrl>& urls)
{
    QList<QUrl> out;
    QStringList seen;
    for (const QUrl& url : urls) {
        const QString text = url.toString(QUrl::FullyEncoded);
        if (seen.contains(text))
            continue;
        seen.append(text);
        out.append(url);
    }
    return out;
}

QString MCPAuthDiscovery::normalizedResourcePath(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return QStringLiteral("/");
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool MCPAuthDiscovery::resourceMatches(const QString& resource, const QUrl& serverURL)
{
    const QUrl url(resource, QUrl::StrictMode);
    if (!url.isValid() || !MCPAuth::isHTTPSURL(url) || !url.userName().isEmpty() || !url.password().isEmpty()
        || url.hasFragment() || url.hasQuery())
        return false;
    if (url.scheme().compare(serverURL.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(serverURL.host(), Qt::CaseInsensitive) != 0 || url.port(443) != serverURL.port(443))
        return false;
    const QString covered = normalizedResourcePath(url);
    const QString server = normalizedResourcePath(serverURL);
    return covered == server || covered == u"/" || server.startsWith(covered + u'/');
}

QCoro::Task<std::optional<QUrl>> MCPAuthDiscovery::probeResourceMetadataURL(QUrl serverURL, MCPAuthSession& session)
{
    const std::optional<MCPAuthSession::Answer> answer =
        co_await session.send("POST", serverURL, probeHeaders(), probeBody(), metadataRequestMs,
                              MCPAuthSession::headOnly);
    if (!answer || !MCPAuth::isHTTPSURL(answer->finalURL))
        co_return std::nullopt;
    const std::optional<QByteArray> header = answer->header("WWW-Authenticate");
    if (!header)
        co_return std::nullopt;
    const std::optional<QString> parameter = resourceMetadataParameter(QString::fromUtf8(*header));
    if (!parameter)
        co_return std::nullopt;
    const QUrl url(*parameter, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !MCPAuth::isHTTPSURL(url))
        co_return std::nullopt;
    co_return url;
}

QCoro::Task<MCPAuthDiscovery::Result> MCPAuthDiscovery::discover(QUrl serverURL, MCPAuthSession& session)
{
    if (!MCPAuth::isHTTPSURL(serverURL))
        throw MCPAuth::Failure::noAuthServer();
    QList<QUrl> candidates;
    if (const std::optional<QUrl> named = co_await probeResourceMetadataURL(serverURL, session))
        candidates.append(*named);
    candidates.append(protectedResourceMetadataURLs(serverURL));
    for (const QUrl& candidate : uniqueURLs(candidates)) {
        const std::optional<QJsonObject> document = co_await fetchDocument(candidate, session);
        if (!document)
            continue;
        const std::optional<QString> resource = stringMember(*document, QStringLiteral("resource"));
        const QJsonValue servers = document->value(QStringLiteral("authorization_servers"));
        if (!resource || !servers.isArray())
            continue;
        bool allStrings = true;
        for (const QJsonValue& server : servers.toArray())
            allStrings = allStrings && server.isString();
        if (!allStrings || !resourceMatches(*resource, serverURL))
            continue;
        for (const QJsonValue& server : servers.toArray()) {
            const QString issuer = server.toString();
            const QUrl url(issuer, QUrl::StrictMode);
            if (!url.isValid() || url.hasQuery() || url.hasFragment() || !MCPAuth::isHTTPSURL(url))
                continue;
            try {
                co_return co_await fetchAuthorizationServer(issuer, *resource, session);
            } catch (const MCPAuth::Failure&) {
            }
        }
    }
    throw MCPAuth::Failure::noAuthServer();
}

QCoro::Task<MCPAuthDiscovery::Result> MCPAuthDiscovery::fetchAuthorizationServer(QString issuer, QString resource,
                                                                                 MCPAuthSession& session)
{
    for (const QUrl& candidate : authorizationServerMetadataURLs(QUrl(issuer, QUrl::StrictMode))) {
        const std::optional<QJsonObject> document = co_await fetchDocument(candidate, session);
        if (!document)
            continue;
        const std::optional<QString> named = stringMember(*document, QStringLiteral("issuer"));
        const std::optional<QString> authorization = stringMember(*document, QStringLiteral("authorization_endpoint"));
        const std::optional<QString> token = stringMember(*document, QStringLiteral("token_endpoint"));
        const QJsonValue registration = document->value(QStringLiteral("registration_endpoint"));
        if (!named || !authorization || !token || !(registration.isUndefined() || registration.isNull() || registration.isString()))
            continue;
        if (*named != issuer)
            continue;
        const QUrl authorizationURL(*authorization, QUrl::StrictMode);
        const QUrl tokenURL(*token, QUrl::StrictMode);
        if (!authorizationURL.isValid() || !MCPAuth::isHTTPSURL(authorizationURL) || !tokenURL.isValid()
            || !MCPAuth::isHTTPSURL(tokenURL))
            continue;
        Result result{resource, issuer, authorizationURL, *token, std::nullopt};
        if (registration.isString()) {
            const QUrl registrationURL(registration.toString(), QUrl::StrictMode);
            // One that does not parse counts as absent; an http one spoils
            // the document.
            if (registrationURL.isValid() && !registrationURL.isRelative()) {
                if (!MCPAuth::isHTTPSURL(registrationURL))
                    continue;
                result.registrationEndpoint = registrationURL;
            }
        }
        co_return result;
    }
    throw MCPAuth::Failure::noAuthServer();
}

QByteArray MCPAuthDiscovery::registrationBody(const QString& redirectURI)
{
    // QJsonObject keeps its keys sorted.
    const QJsonObject body{{"client_name", "Vimsel"},
                           {"grant_types", QJsonArray{"authorization_code", "refresh_token"}},
                           {"redirect_uris", QJsonArray{redirectURI}},
                           {"response_types", QJsonArray{"code"}},
                           {"token_endpoint_auth_method", "none"}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QCoro::Task<MCPAuthDiscovery::Client> MCPAuthDiscovery::registerClient(QUrl endpoint, QString redirectURI,
                                                                       MCPAuthSession& session)
{
    if (!MCPAuth::isHTTPSURL(endpoint))
        throw MCPAuth::Failure::registrationRefused();
    const std::optional<MCPAuthSession::Answer> answer =
        co_await session.send("POST", endpoint, jsonHeaders(), registrationBody(redirectURI), registrationRequestMs,
                             MCPAuthSession::registrationBytes);
    if (!answer || answer->status < 200 || answer->status > 299 || !MCPAuth::isHTTPSURL(answer->finalURL))
        throw MCPAuth::Failure::registrationRefused();
    const QJsonDocument document = QJsonDocument::fromJson(answer->body);
    const std::optional<QString> id = stringMember(document.object(), QStringLiteral("client_id"));
    const QJsonValue secret = document.object().value(QStringLiteral("client_secret"));
    if (!document.isObject() || !id || id->isEmpty() || !(secret.isUndefined() || secret.isNull() || secret.isString()))
        throw MCPAuth::Failure::registrationRefused();
    co_return Client{*id, secret.isString() ? std::optional(secret.toString()) : std::nullopt};
}

} // namespace vimsel
