#include "WebRequests.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

#include <qcoro/qcoronetworkreply.h>

namespace vimsel {

namespace {

constexpr int maxRedirects = 5;
constexpr qsizetype maxCleanLength = 300;

// Replies finish inside their own signals, and this routine ends right
// then: the client and its reply go on the next turn of the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

} // namespace

QCoro::Task<WebFetch> fetchWeb(QUrl url, QByteArray accept, std::optional<QByteArray> referer,
                               WebRequestOptions options, std::stop_token stop)
{
    using Failure = WebFetch::Failure;
    if (url.scheme() != u"https" || stop.stop_requested())
        co_return WebFetch{std::nullopt, Failure::transport};

    QByteArray body;
    bool refused = false;
    bool tooLarge = false;

    const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager);
    // Every address fetched is https, so redirects stay on https.
    client->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", options.userAgent);
    request.setRawHeader("Accept", accept);
    if (referer)
        request.setRawHeader("Referer", *referer);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(static_cast<int>(options.timeout.count()));
    if (options.ssl)
        request.setSslConfiguration(*options.ssl);

    QNetworkReply* reply = client->get(request);
    // Holds the handlers below; they go with this routine's end.
    const QObject handlers;
    const qint64 maxBytes = options.maxBytes;
    // Queued: an abort finishes the reply, which resumes and ends this
    // routine, so it must not run inside a signal of the timer.
    // A reply that ended meanwhile is left alone: aborting it again reports
    // its error twice.
    const auto abortLater = [reply] {
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (reply->isRunning())
                    reply->abort();
            },
            Qt::QueuedConnection);
    };
    auto refuse = [abortLater, &refused] {
        refused = true;
        abortLater();
    };
    auto refuseLarge = [refuse, &tooLarge] {
        tooLarge = true;
        refuse();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &handlers, [reply, refuseLarge, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            refuseLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &handlers, [reply, refuseLarge, maxBytes, &body] {
        body += reply->readAll();
        if (body.size() > maxBytes)
            refuseLarge();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &handlers, refuse);
    deadline.start(options.timeout);
    // Asked from any thread: the reply is aborted on its own.
    const std::stop_callback onStop(stop, abortLater);

    co_await reply;

    deadline.stop();
    if (tooLarge)
        co_return WebFetch{std::nullopt, Failure::tooLarge};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Codes below 200 are the connection's own (refused, closed early,
    // timed out); above, the server's answer said no.
    const int error = int(reply->error());
    if (refused || (error > 0 && error < 200) || (error != 0 && !status.isValid()))
        co_return WebFetch{std::nullopt, Failure::transport};
    body += reply->readAll();
    if (body.size() > maxBytes)
        co_return WebFetch{std::nullopt, Failure::tooLarge};
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
        co_return WebFetch{std::nullopt, Failure::status};
    co_return WebFetch{body, Failure::none};
}

QCoro::Task<std::optional<QByteArray>> fetchWebData(QUrl url, QByteArray accept,
                                                    std::optional<QByteArray> referer,
                                                    WebRequestOptions options, std::stop_token stop)
{
    WebFetch fetched = co_await fetchWeb(std::move(url), std::move(accept), std::move(referer),
                                               std::move(options), stop);
    co_return std::move(fetched.body);
}

std::optional<QUrl> secureWebURL(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return secureWebURL(url);
}

std::optional<QUrl> secureWebURL(const QUrl& url)
{
    if (!isHttps(url) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> cleanWebText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString cleaned = OutsideText::wellFormed(*text);
    cleaned.remove(tag);
    cleaned.replace(QLatin1String("&amp;"), QLatin1String("&"));
    cleaned.replace(QLatin1String("&quot;"), QLatin1String("\""));
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return std::nullopt;
    return Graphemes::left(cleaned, maxCleanLength);
}

std::optional<QJsonObject> webJSONObject(const std::optional<QByteArray>& body)
{
    if (!body)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> webText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> webNumber(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    static const QRegularExpression decimal(
        QStringLiteral("\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    const QString text = value.toString();
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QByteArray pathEncoded(const QString& text)
{
    return QUrl::toPercentEncoding(text, "!$&'()*+,;=:@/");
}

QUrl webEndpoint(const QUrl& base, const QByteArray& path, const QList<QPair<QString, QString>>& query)
{
    QUrl url = QUrl::fromEncoded(base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded()
                                 + path);
    if (!query.isEmpty()) {
        // A bare "%" would read as the start of an escape.
        QUrlQuery items;
        for (const auto& [key, value] : query)
            items.addQueryItem(key, QString(value).replace(QLatin1Char('%'), QLatin1String("%25")));
        url.setQuery(items);
    }
    return url;
}

} // namespace vimsel
