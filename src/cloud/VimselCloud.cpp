/*
 * Sends requests to the cloud server and turns each outcome into a value, a CloudFailure or a
 * TransportError. prepare() builds the request with the stored token, transmit() sends it and
 * waits, and send() sorts the reply by its status; call() chains these, while rawRequest() hands
 * status and body back unsorted. A 401 outside the sign-in paths clears the session: token,
 * account, connected apps and engine choice. The client can be deleted during a wait, so code
 * after a co_await must check that before it touches a member.
 */
#include "cloud/VimselCloud.h"

#include "cloud/CloudAddress.h"
#include "cloud/DeviceIdentity.h"
#include "cloud/Pkce.h"
#include "cloud/ReplyWatch.h"
#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "store/Keychain.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>

#include <QCoro/QCoroTimer>

namespace vimsel {

namespace {

QString tokenName()
{
    return QString::fromLatin1(Keychain::accountTokenName);
}

QJsonObject replyObject(const QByteArray& body)
{
    // Not JSON, or not an object at the top: an empty reply object.
    return QJsonDocument::fromJson(body).object();
}

// The bytes as UTF-8, or no value when they are not valid UTF-8 (also when
// the cut split a character).
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes an unfinished sequence at the end count as an error instead of being held
    // back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> stringMember(const QJsonObject& reply, const char* key)
{
    const QJsonValue value = reply.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Hooks the caller has set are kept. After this the five below can be called without a check;
// hooks such as cloudURL or engines are not filled and need one at each use.
void fillDefaults(CloudContext& context)
{
    if (!context.platformIdentifier)
        context.platformIdentifier = [] { return platformUUID(); };
    if (!context.hostName)
        context.hostName = [] { return DeviceIdentity::systemHostName(); };
    if (!context.randomBytes)
        context.randomBytes = [](QByteArray& bytes) { return Pkce::secureRandomBytes(bytes); };
    if (!context.now)
        context.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!context.pause)
        context.pause = [](std::chrono::milliseconds ms) { return QCoro::sleepFor(ms); };
}

} // namespace

VimselCloud::VimselCloud(CloudContext context, QObject* parent)
    : CloudService(parent)
    , m_context(std::move(context))
    , m_network([](QNetworkAccessManager& network) {
        // Tokens never go to another origin; cookies are neither sent nor kept.
        network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    })
{
    fillDefaults(m_context);
}

VimselCloud::~VimselCloud() = default;

std::optional<QString> VimselCloud::storedToken() const
{
    std::optional<QString> token = Keychain::read(tokenName());
    // An empty token counts as signed out, so no request goes out with a bare "Bearer " header.
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

void VimselCloud::keyringAnswered(const QString& name)
{
    if (name == tokenName())
        Q_EMIT tokenChanged();
}

CloudResult<VimselCloud::Request> VimselCloud::prepare(QByteArray method, const QString& path,
                                                       int timeoutSeconds,
                                                       const std::optional<QJsonObject>& body,
                                                       Authorization authorization) const
{
    const QString base = m_context.cloudURL ? m_context.cloudURL() : QString();
    // The address is judged before the token is read, so a bad address is reported even when
    // nobody is signed in; prepareSignedIn() builds on that failure.
    CloudResult<QUrl> url = CloudAddress::resolve(base, path);
    if (!url)
        return url.error();

    Request out;
    out.method = std::move(method);
    out.path = path;
    out.request = QNetworkRequest(url.value());
    // Seconds become milliseconds, 30 giving 30000. The limit is on time without any bytes moving,
    // not on the whole request.
    out.request.setTransferTimeout(timeoutSeconds * 1000);
    out.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    out.request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (authorization == Authorization::Bearer) {
        // Read anew for each request, so a token replaced in between is picked up. Without one the
        // request fails here, before anything is sent.
        const std::optional<QString> token = storedToken();
        if (!token)
            return CloudFailure::signedOut();
        out.request.setRawHeader(QByteArrayLiteral("Authorization"),
                                 QByteArrayLiteral("Bearer ") + token->toUtf8());
    }
    if (body)
        out.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    return out;
}

QCoro::Task<CloudResult<VimselCloud::HttpReply>> VimselCloud::transmit(Request request)
{
    QNetworkReply* reply = m_network.get().sendCustomRequest(request.request, request.method, request.body);
    // The reply goes with the manager when this client is deleted mid-request.
    ReplyWatch watch(reply, ReplyWatch::Until::finished);
    co_await watch.wait();
    // Asks the watch, which lives in the coroutine frame; `reply` may dangle by now, and so may
    // this client.
    if (!watch.reply())
        co_return TransportError::cancelled();
    // The reply stays valid until control returns to the event loop, so the reads below must not
    // be separated from here by a co_await.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 has a status and error 203, which isNetwork() refuses, so it goes on as an HttpReply.
    // A connection lost in the body of a 200 has error 2 and is returned as the error, so a
    // partial body is not taken for a whole one.
    const TransportError error{reply->error(), reply->errorString()};
    // No HTTP answer, or an answer whose body did not arrive whole.
    if (!status.isValid() ? error.code != QNetworkReply::NoError : error.isNetwork())
        co_return error;
    // A reply with neither status nor error goes on as status 0, which send() turns into a server
    // failure.
    co_return HttpReply{status.isValid() ? status.toInt() : 0, reply->readAll()};
}

QCoro::Task<CloudResult<QJsonObject>> VimselCloud::send(Request request)
{
    QPointer<VimselCloud> self(this);
    // Copied because the request is moved away in the next step, while the path is still needed to
    // tell sign-in replies apart.
    const QString path = request.path;
    CloudResult<HttpReply> answer = co_await transmit(std::move(request));
    if (!answer)
        co_return answer.error();
    // Everything up to here gets by without members; failure() below emits signals and changes the
    // account, so a deleted client must stop now.
    if (!self)
        co_return TransportError::cancelled();

    const int status = answer->status;
    const QJsonObject reply = replyObject(answer->body);
    // A success without a JSON object in its body, such as a 204, yields an empty object and not
    // an error.
    if (status >= 200 && status <= 299)
        co_return reply;
    // Must come before the 401 check: a 401 from a sign-in path becomes an auth failure and leaves
    // the stored session alone.
    if (status >= 400 && status <= 599 && path.startsWith(QLatin1String("/v1/auth"))) {
        // "message" wins over "error"; with neither, a 503 reads "Sign-in failed (503). Try
        // again."
        QString message = stringMember(reply, "message")
                              .value_or(stringMember(reply, "error")
                                            .value_or(QStringLiteral("Sign-in failed (%1). Try again.").arg(status)));
        co_return CloudFailure::auth(std::move(message));
    }
    if (status == 401)
        co_return failure(status, reply);
    // Without an "error" string the first 200 bytes of the body serve as the message. If the cut
    // at 200 splits a character, they are not valid UTF-8 and the message stays empty.
    QString message = stringMember(reply, "error")
                          .value_or(strictUtf8(answer->body.left(200)).value_or(QString()));
    co_return CloudFailure::server(status, std::move(message));
}

// The arguments are taken by value so that they live in the coroutine frame and not with a caller
// that may have moved on.
QCoro::Task<CloudResult<QJsonObject>> VimselCloud::call(QByteArray method, QString path, int timeoutSeconds,
                                                        std::optional<QJsonObject> body,
                                                        Authorization authorization)
{
    CloudResult<Request> request = prepare(std::move(method), path, timeoutSeconds, body, authorization);
    if (!request)
        co_return request.error();
    co_return co_await send(std::move(request).value());
}

QCoro::Task<CloudResult<VimselCloud::RawReply>> VimselCloud::rawRequest(QByteArray method, QString path,
                                                                        std::optional<QJsonObject> body)
{
    CloudResult<Request> request = prepare(std::move(method), path, 30, body);
    if (!request)
        co_return request.error();
    // Bypasses send(), so a 401 does not clear the session here; the caller gets the status and
    // has to act on it, for instance through failure(). No member is used after this wait.
    CloudResult<HttpReply> answer = co_await transmit(std::move(request).value());
    if (!answer)
        co_return answer.error();
    co_return RawReply{answer->status, replyObject(answer->body)};
}

// More than a conversion: a 401 also ends the session, so call it once per reply and only while
// the client is alive.
CloudFailure VimselCloud::failure(int status, const QJsonObject& reply)
{
    if (status == 401) {
        clearSession();
        return CloudFailure::signedOut();
    }
    return CloudFailure::server(status, stringMember(reply, "error").value_or(QString()));
}

void VimselCloud::clearSession()
{
    // The token is removed before the signals go out, so listeners are not told of the change
    // ahead of the removal.
    Keychain::remove(tokenName());
    Q_EMIT tokenChanged();
    setAccount(std::nullopt);
    if (hookFilled(bool(m_context.resetConnectedApps), "cloud: vimsel cloud", "reset connected apps"))
        m_context.resetConnectedApps();
    alignEngines(false);
}

CloudResult<VimselCloud::Request> VimselCloud::prepareSignedIn(QByteArray method, const QString& path,
                                                               int timeoutSeconds,
                                                               const std::optional<QJsonObject>& body) const
{
    CloudResult<Request> request = prepare(std::move(method), path, timeoutSeconds, body);
    if (!request) {
        // An unusable address is reported as signed out, other failures pass unchanged. It is
        // recognised by its message, so the text must stay equal to CloudAddress::badAddress.
        const CloudFailure* failure = request.error().failure();
        if (failure && failure->kind() == CloudFailure::Kind::Server
            && failure->message() == QLatin1String(CloudAddress::badAddress))
            return CloudFailure::signedOut();
    }
    return request;
}

void VimselCloud::alignEngines(bool signedIn)
{
    if (!m_context.engines || !hookFilled(bool(m_context.setEngines), "cloud: vimsel cloud", "set engines"))
        return;
    const EngineChoice current = m_context.engines();
    const EngineChoice aligned = current.aligned(signedIn, m_context.onDeviceModelAvailable);
    // Written back only on a real change, so a choice that already fits does not trigger
    // setEngines.
    if (aligned != current)
        m_context.setEngines(aligned);
}

QStringList VimselCloud::stringList(const QString& key, const QJsonObject& reply)
{
    const QJsonValue value = reply.value(key);
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    QStringList out;
    for (const QJsonValue& element : array) {
        // One element that is not a string empties the whole list. The test comes before the limit
        // of 20, so with 25 elements a number in place 23 still gives an empty list, while 25
        // strings give the first 20.
        if (!element.isString())
            return {};
        if (out.size() < 20)
            out.append(Graphemes::left(element.toString(), 120));
    }
    return out;
}

} // namespace vimsel
