/*
 * Hands out stored bearer tokens and renews those close to expiry. Callers come in through
 * accessToken() or tokens(), which read the keyring on a worker and pass what they find to
 * answerFrom(). That returns the stored token, or joins the Flight listed for the key, starting a
 * refresh() if there is none. refresh() posts through requestToken(), stores the result, writes it
 * to the Flight, takes the Flight off the map and opens its latch, in that order. The maps are
 * touched on the main thread, without locks.
 */
#include "connectors/MCPAuthTokenManager.h"

#include "cards/WebRequests.h"
#include "connectors/BoundedReply.h"
#include "connectors/ConnectorTools.h"
#include "connectors/api/MCPAuth.h"
#include "kit/Latch.h"
#include "kit/OffMainThread.h"
#include "store/DiagnosticLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>


#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// Deletion is left to the event loop, because a coroutine can be resumed from inside a signal of
// the very object it is about to release.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Ten years: a longer lifetime is a server's mistake, not a date to keep.
constexpr double maxLifetimeSeconds = 315360000;

// Works on UTF-8 bytes, so one character can give several escapes: "é" becomes %C3%A9. A space
// becomes %20 rather than "+", and the padding keeps small bytes at two digits, so a line feed is
// %0A. The unsigned cast keeps bytes above 127 from being negative.
QByteArray percentEncoded(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
                          || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (kept)
            out += char(byte);
        else
            out += '%' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

} // namespace

// Fills in the storage, time source and clock here, so the other methods can use them without a
// null check.
MCPAuthTokenManager::MCPAuthTokenManager(Services services)
    : m_services(std::move(services))
{
    if (!m_services.storage)
        m_services.storage = &MCPAuthStorage::shared();
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_services.clock)
        m_services.clock = &platform::Clock::system();
}

MCPAuthTokenManager::~MCPAuthTokenManager() = default;

QByteArray MCPAuthTokenManager::formBody(QList<QPair<QString, QString>> parameters)
{
    // Stable, so parameters that share a name keep the order the caller gave them.
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QByteArray> pairs;
    for (const auto& [name, value] : std::as_const(parameters))
        pairs.append(percentEncoded(name) + '=' + percentEncoded(value));
    return pairs.join('&');
}

// Needs a JSON object with a non-empty string access_token. An empty or malformed body parses to a
// null document and ends in the same failure. A missing refresh token stays none, which refresh()
// reads as "keep the old one".
MCPAuthTokenManager::TokenResponse MCPAuthTokenManager::parseTokenResponse(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue access = document.object().value("access_token");
    if (!document.isObject() || !access.isString() || access.toString().isEmpty())
        throw MCPAuth::Failure::server(QStringLiteral("The authorization server returned an invalid token response."));
    TokenResponse response;
    response.accessToken = access.toString();
    const QJsonValue refresh = document.object().value("refresh_token");
    if (refresh.isString())
        response.refreshToken = refresh.toString();
    response.expiresIn = webNumber(document.object().value("expires_in"));
    return response;
}

// A body that is not JSON, or is empty, yields an undefined value here and so falls through to the
// text with the status.
QString MCPAuthTokenManager::tokenErrorMessage(const QByteArray& body, int status)
{
    const QJsonValue description = QJsonDocument::fromJson(body).object().value("error_description");
    if (description.isString() && !description.toString().isEmpty())
        return description.toString();
    return QStringLiteral("The authorization server rejected the token request (HTTP %1).").arg(status);
}

QString MCPAuthTokenManager::transportFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    // Qt ends a transfer past its time-out as cancelled.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("The authorization server did not answer the token request in time.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The authorization server's token endpoint could not be found.");
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("The authorization server's token endpoint could not be reached securely.");
    default:
        return QStringLiteral("The authorization server's token endpoint could not be reached.");
    }
}

// Clamped before the cast, since converting a double out of qint64's range is undefined. A
// lifetime of 3599.9 adds 3599 seconds, -5 adds none, and 1e12 is cut to 315360000. None as a
// result means no known expiry, and answerFrom() then never refreshes the token.
std::optional<QDateTime> MCPAuthTokenManager::expiryAfter(const QDateTime& now, std::optional<double> expiresIn)
{
    if (!expiresIn || !std::isfinite(*expiresIn))
        return std::nullopt;
    return now.addSecs(qint64(std::clamp(*expiresIn, 0.0, maxLifetimeSeconds)));
}

QCoro::Task<MCPAuthTokenManager::TokenResponse>
MCPAuthTokenManager::requestToken(QUrl endpoint, QList<QPair<QString, QString>> parameters, std::stop_token stop,
                                  double seconds)
{
    if (!MCPAuth::isHTTPSURL(endpoint))
        throw MCPAuth::Failure::server(QStringLiteral("OAuth token endpoints must use HTTPS."));
    // Declared before the reply's owner, so the reply is released first and the manager that
    // parents it after.
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> session(new QNetworkAccessManager);
    session->setCookieJar(nullptr);
    session->setCache(nullptr);
    QNetworkRequest request = ConnectorTools::exchangeRequest(endpoint, requestMs, m_services.ssl);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "application/json");

    QNetworkReply* reply = session->post(request, formBody(std::move(parameters)));
    const std::unique_ptr<QNetworkReply, DeleteLater> owned(reply);
    // Set by the redirect handler through a reference. It is declared before handlers, so the
    // connection is gone before the flag is.
    bool refused = false;
    const QObject handlers;
    // The body carries secrets: a redirect is followed only within the
    // endpoint's own https origin; any other ends as the 3xx answer.
    QObject::connect(reply, &QNetworkReply::redirected, &handlers, [reply, endpoint, &refused](const QUrl& to) {
        if (ConnectorTools::isSameOrigin(endpoint, to)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        refused = true;
        // Queued, so that the reply is not aborted in the middle of its own signal; with the reply
        // as context, the call is dropped if the reply is deleted first.
        QMetaObject::invokeMethod(
            reply, [reply] { if (reply->isRunning()) reply->abort(); }, Qt::QueuedConnection);
    });
    BoundedReply::Limits limits;
    limits.maxBytes = answerBytes;
    limits.clock = m_services.clock;
    limits.deadline = m_services.clock->now() + seconds;
    limits.stop = stop;
    const BoundedReply::Answer answer = co_await BoundedReply::read(reply, limits);

    // The order matters: a stop or a time-out is told apart by its outcome before the status is
    // looked at, since a status may already have arrived when either cut the body short.
    if (answer.outcome == BoundedReply::Outcome::stopped)
        throw MCPAuth::Failure::cancelled();
    if (answer.outcome == BoundedReply::Outcome::timedOut)
        throw MCPAuth::Failure::server(transportFailure(QNetworkReply::TimeoutError));
    if (!answer.status || answer.outcome == BoundedReply::Outcome::transport)
        throw MCPAuth::Failure::server(transportFailure(answer.error));
    const int status = *answer.status;
    // A refused redirect ends as its own answer, at the endpoint.
    if (!refused && !ConnectorServers::isUsableRemoteURL(answer.finalURL))
        throw MCPAuth::Failure::server(QStringLiteral("The authorization server returned an invalid response."));
    // An answer over the cap is read no further: what was said of it stands.
    const QByteArray body = answer.outcome == BoundedReply::Outcome::tooLarge ? QByteArray() : answer.body;
    // A refused redirect also ends here, its 3xx status being outside 200 to 299. With the body
    // emptied by the cap, a 400 gives the plain HTTP 400 text, while a 200 goes on to
    // parseTokenResponse() and fails as invalid.
    if (status < 200 || status > 299)
        throw MCPAuth::Failure::server(tokenErrorMessage(body, status));
    co_return parseTokenResponse(body);
}

QCoro::Task<std::optional<MCPAuthTokenManager::Stored>> MCPAuthTokenManager::stored(QString key)
{
    // Named before the co_await: GCC 12 destroys a braced temporary inside
    // a co_await expression twice.
    const QStringList keys{key};
    const std::optional<QList<Stored>> found = co_await storedAll(keys);
    if (!found)
        co_return std::nullopt;
    // value(0) gives an empty Stored, meaning no record, should the list have been cut short.
    co_return found->value(0);
}

QCoro::Task<std::optional<QList<MCPAuthTokenManager::Stored>>> MCPAuthTokenManager::storedAll(QStringList keys)
{
    // The keyring answers a worker, never the main thread: there a read
    // that is not cached yet gives nothing.
    MCPAuthStorage* storage = m_services.storage;
    const double seconds = m_services.keyringSeconds;
    // Captures the storage and a copy of the keys instead of this, so the worker touches no member
    // of the manager.
    std::function<std::optional<QList<Stored>>(std::stop_token)> read = [storage, keys](std::stop_token stop) {
        QList<Stored> out;
        for (const QString& key : keys) {
            // Stopping early leaves the list shorter than the keys. What was read still lines up
            // with them from the start, so callers must go by the list's size.
            if (stop.stop_requested())
                break;
            Stored item;
            item.record = storage->loadRecord(key);
            // A token without a record is not even read: without the record there is no expiry or
            // endpoint to judge it by.
            if (item.record)
                item.token = storage->storedAccessToken(key);
            out.append(item);
        }
        return std::optional(out);
    };
    co_return co_await offMainThreadWithin<std::optional<QList<Stored>>>(seconds, std::nullopt, std::move(read));
}

// Tells a silent keyring from a missing record by throwing, whereas accessToken() gives none for
// both.
QCoro::Task<bool> MCPAuthTokenManager::hasRecord(QString key)
{
    const std::optional<Stored> found = co_await stored(std::move(key));
    if (!found)
        throw KeyringSilent();
    co_return found->record.has_value();
}

QCoro::Task<std::optional<QString>> MCPAuthTokenManager::accessToken(QString key, std::stop_token stop)
{
    std::optional<Stored> found = co_await stored(key);
    if (!found)
        co_return std::nullopt;
    co_return co_await tokenFrom(std::move(key), std::move(*found), std::move(stop));
}

QCoro::Task<std::optional<QString>> MCPAuthTokenManager::tokenFrom(QString key, Stored found, std::stop_token stop)
{
    Answer answer = co_await answerFrom(std::move(key), std::move(found), std::move(stop));
    co_return std::move(answer.token);
}

QCoro::Task<MCPAuthTokenManager::Answer> MCPAuthTokenManager::answerFrom(QString key, Stored found,
                                                                          std::stop_token stop)
{
    const std::optional<OAuthRecord>& record = found.record;
    if (!record)
        co_return Answer{};
    const std::optional<QString>& stored = found.token;
    // With a margin of 120, a token with 121 seconds left is returned as stored and one with 120
    // is refreshed. Without an expiry date the stored token is used as it is.
    if (!record->expiresAt || m_services.now().secsTo(*record->expiresAt) > refreshMarginSeconds)
        co_return Answer{stored, std::nullopt};
    // Close to expiry with nothing to refresh by: neither a token nor a failure, as no refresh was
    // tried.
    if (!record->refreshToken || record->refreshToken->isEmpty())
        co_return Answer{};

    // Nothing is awaited between this lookup and the insert below, so two callers on the main
    // thread cannot both start a refresh for one key.
    std::shared_ptr<Flight> flight = m_flights.value(key);
    if (!flight) {
        flight = std::make_shared<Flight>();
        flight->done = std::make_shared<Latch>();
        // Inserted before refresh() is called, because a QCoro task runs at once up to its first
        // suspension. A refresh that fails straight away, say on an invalid endpoint, removes the
        // flight and opens the latch before it returns; inserting afterwards would leave a
        // finished flight in the map for good.
        m_flights.insert(key, flight);
        refresh(key, *record, flight);
    }
    // Copies: returning the shared member itself would move it away.
    if (flight->done->isOpen())
        co_return Answer{flight->token, flight->failure};
    // This caller's own wait: the refresh's end, or its stop.
    const auto mine = std::make_shared<Latch>();
    // The connection holds a reference to this caller's latch, so it is still there to be opened
    // when the refresh ends after the caller has left.
    QObject::connect(flight->done.get(), &Latch::opened, mine.get(), [mine] { mine->open(); });
    const QPointer<Latch> waiting(mine.get());
    // Runs on whichever thread requests the stop, so the latch is opened through a queued call on
    // its own thread.
    const std::stop_callback onStop(stop, [waiting] {
        QMetaObject::invokeMethod(
            waiting, [waiting] { if (waiting) waiting->open(); }, Qt::QueuedConnection);
    });
    co_await mine->wait();
    // Woken while the shared latch is still closed means that this caller was stopped. The refresh
    // carries on for the others and still stores its tokens.
    if (!flight->done->isOpen())
        co_return Answer{};
    co_return Answer{flight->token, flight->failure};
}

std::optional<QString> MCPAuthTokenManager::refreshFailure(const QString& key) const
{
    const auto found = m_refreshFailures.constFind(key);
    return found == m_refreshFailures.cend() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<MCPAuthTokenManager::Tokens> MCPAuthTokenManager::tokens(QList<Connector> connectors)
{
    QStringList keys;
    for (const Connector& connector : std::as_const(connectors))
        keys.append(connector.keychainKey());
    const std::optional<QList<Stored>> read = co_await storedAll(keys);
    Tokens out;
    if (!read) {
        for (const Connector& connector : std::as_const(connectors))
            out.unread.append(connector.id);
        co_return out;
    }
    const QList<Stored>& found = *read;
    QList<QUuid> ids;
    std::vector<QCoro::Task<Answer>> asked;
    // Connectors without a record are skipped, so ids runs parallel to asked and not to
    // connectors: with A, B and C where B has no record, ids holds A and C, and asked[1] belongs
    // to C.
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (!found.at(i).record)
            continue;
        ids.append(connectors.at(i).id);
        // Each task starts running here, before any is awaited, so the refreshes overlap: three
        // that each use up their 4 seconds take about 4 together, not 12.
        asked.push_back(answerFrom(keys.at(i), found.at(i), {}));
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const Answer answer = co_await std::move(asked[i]);
        // A connector with neither a token nor a failure appears in none of the result's lists.
        if (answer.token)
            out.tokens.insert(ids.at(qsizetype(i)), *answer.token);
        else if (answer.refreshFailure)
            out.refreshFailed.insert(ids.at(qsizetype(i)), *answer.refreshFailure);
    }
    co_return out;
}

// Runs on its own, its task being dropped by answerFrom(); callers learn the result through the
// flight alone. It relies on answerFrom() having checked that the record has a refresh token. The
// key, record and flight are taken by value so that they live as long as the coroutine.
QCoro::Task<> MCPAuthTokenManager::refresh(QString key, OAuthRecord record, std::shared_ptr<Flight> flight)
{
    MCPAuthStorage& storage = *m_services.storage;
    // Read before the request goes out and handed to storeTokens() afterwards, which is how a
    // sign-in made during the request is noticed.
    const quint64 generation = storage.generation(key);
    const QUrl endpoint(record.tokenEndpoint, QUrl::StrictMode);
    QList<QPair<QString, QString>> parameters{{"grant_type", "refresh_token"},
                                              {"refresh_token", *record.refreshToken},
                                              {"client_id", record.clientID},
                                              {"resource", record.resource}};
    if (record.clientSecret)
        parameters.append({"client_secret", *record.clientSecret});
    // Taken before the request, so the time spent waiting counts against the lifetime: with 3600
    // seconds granted after a 3-second wait, 3597 remain.
    const QDateTime asked = m_services.now();
    try {
        if (!endpoint.isValid())
            throw MCPAuth::Failure::server(QStringLiteral("The sign-in's token endpoint is not a valid address."));
        const TokenResponse response = co_await requestToken(endpoint, parameters, {}, refreshSeconds);
        // A server may leave the refresh token out when the old one stays valid, so the old one is
        // then kept.
        if (response.refreshToken)
            record.refreshToken = response.refreshToken;
        record.expiresAt = expiryAfter(asked, response.expiresIn);
        // A sign-in made meanwhile stands: it is no failure.
        if (storage.storeTokens(response.accessToken, record, key, generation))
            flight->token = response.accessToken;
    } catch (const MCPAuth::Failure& failure) {
        flight->failure = failure.description();
    } catch (const std::exception& failure) {
        flight->failure = QString::fromUtf8(failure.what());
    }
    if (flight->failure) {
        // The server's own words stay out of the log.
        diagnosticLog(QStringLiteral("connectors: a sign-in refresh failed"));
        m_refreshFailures.insert(key, *flight->failure);
    } else {
        m_refreshFailures.remove(key);
    }
    // Removed before the latch opens, so a caller that asks again as soon as it wakes does not
    // join the finished flight. The flight's fields are filled in by now, since waiters read them
    // right after the latch.
    m_flights.remove(key);
    flight->done->open();
}

} // namespace vimsel
