/*
 * Sends a request and turns its outcome into an Answer or nothing. send() checks the stop, starts
 * the request on the one manager shared by the session, decides each redirect as it comes, and
 * leaves the reading to BoundedReply under a size cap, a deadline and the same stop. A transport
 * failure, an oversized body or a stop comes back as none, while an HTTP error status is still an
 * Answer.
 */
#include "connectors/MCPAuthSession.h"

#include "connectors/BoundedReply.h"
#include "connectors/ConnectorTools.h"
#include "jobs/ConnectorServers.h"

#include <QNetworkReply>
#include <QPointer>

namespace vimsel {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The abort is queued so that it runs after the redirected signal has returned, and the QPointer
// covers a reply destroyed before then.
void abortLater(const QPointer<QNetworkReply>& reply)
{
    QMetaObject::invokeMethod(
        reply, [reply] { if (reply && reply->isRunning()) reply->abort(); }, Qt::QueuedConnection);
}

} // namespace

std::optional<QByteArray> MCPAuthSession::Answer::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return std::nullopt;
}

MCPAuthSession::MCPAuthSession(std::optional<QSslConfiguration> ssl, std::stop_token stop, platform::Clock* clock)
    : m_ssl(std::move(ssl))
    , m_stop(std::move(stop))
    , m_clock(clock ? *clock : platform::Clock::system())
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setCookieJar(nullptr);
    m_manager->setCache(nullptr);
}

MCPAuthSession::~MCPAuthSession() = default;

QCoro::Task<std::optional<MCPAuthSession::Answer>>
MCPAuthSession::send(QByteArray method, QUrl url, QList<Header> headers, QByteArray body, int timeoutMs,
                     qint64 maxBytes)
{
    if (m_stop.stop_requested())
        co_return std::nullopt;
    QNetworkRequest request = ConnectorTools::exchangeRequest(url, timeoutMs, m_ssl);
    for (const Header& header : headers)
        request.setRawHeader(header.first, header.second);
    QNetworkReply* reply = method == "POST" ? m_manager->post(request, body) : m_manager->get(request);
    const std::unique_ptr<QNetworkReply, DeleteLater> owned(reply);
    // Context of the redirect connection: declared after the reply's owner, it is destroyed first
    // and cuts the connection before the reply is let go.
    const QObject handlers;
    QObject::connect(reply, &QNetworkReply::redirected, &handlers, [reply](const QUrl& to) {
        if (ConnectorServers::isUsableRemoteURL(to))
            Q_EMIT reply->redirectAllowed();
        else
            abortLater(reply);
    });
    BoundedReply::Limits limits;
    limits.maxBytes = maxBytes;
    limits.clock = &m_clock;
    limits.deadline = m_clock.now() + resourceSeconds;
    limits.stop = m_stop;
    // With a cap of 0 the reader needs another way to finish well, so the first look at the answer
    // already counts as enough.
    if (maxBytes == headOnly)
        limits.enough = [](int, const QByteArray&) { return true; };
    const BoundedReply::Answer read = co_await BoundedReply::read(reply, limits);
    if (!read.complete() || !read.status || m_stop.stop_requested())
        co_return std::nullopt;
    Answer answer;
    answer.status = *read.status;
    answer.finalURL = read.finalURL;
    answer.headers = read.headers;
    answer.body = read.body;
    co_return answer;
}

} // namespace vimsel
