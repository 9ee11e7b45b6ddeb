#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <stop_token>

namespace vimsel {

// Bounds and identity of one lookup request.
struct WebRequestOptions {
    QByteArray userAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Safari/605.1.15";
    // Bodies larger than this are refused.
    qint64 maxBytes = 10'000'000;
    // For the whole request, redirects and body included.
    std::chrono::milliseconds timeout{6000};
    // TLS settings for the request; none keeps the system's.
    std::optional<QSslConfiguration> ssl;
};

// The answer to one GET: the body of a 2xx answer, or why there is none.
struct WebFetch {
    enum class Failure { none, transport, tooLarge, status };
    std::optional<QByteArray> body;
    // Transport: refused, unreachable, timed out or stopped.
    Failure failure = Failure::none;
};

// One GET of an https address with its own client, no cookies or cache,
// redirects only to https (at most five).
QCoro::Task<WebFetch> fetchWeb(QUrl url, QByteArray accept, std::optional<QByteArray> referer,
                               WebRequestOptions options, std::stop_token stop = {});
// The body, possibly empty, of a 2xx answer; none on any failure, on
// time-out or when `stop` is asked.
QCoro::Task<std::optional<QByteArray>> fetchWebData(QUrl url, QByteArray accept,
                                                    std::optional<QByteArray> referer,
                                                    WebRequestOptions options, std::stop_token stop = {});

// An https address with a host taken from an outside answer, or none.
std::optional<QUrl> secureWebURL(const std::optional<QString>& text);
std::optional<QUrl> secureWebURL(const QUrl& url);

// An outside title, name or credit as plain text fit to show: tags dropped,
// "&amp;" and "&quot;" decoded, trimmed, at most 300 characters; none when
// nothing is left.
std::optional<QString> cleanWebText(const std::optional<QString>& text);

// A body that is one JSON object, or none.
std::optional<QJsonObject> webJSONObject(const std::optional<QByteArray>& body);
// The member `key` of `object` when it is a string.
std::optional<QString> webText(const QJsonObject& object, const QString& key);

// A JSON number, or a string that is wholly a decimal number, as a double.
std::optional<double> webNumber(const QJsonValue& value);

// `text` percent-encoded for an address path: letters, digits, "-._~",
// "!$&'()*+,;=:@" and "/" stay as they are.
QByteArray pathEncoded(const QString& text);

// `base` with the encoded `path` and the query items in their order.
QUrl webEndpoint(const QUrl& base, const QByteArray& path, const QList<QPair<QString, QString>>& query);

} // namespace vimsel
