#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace vimsel {

// The HTTP traffic of one OAuth sign-in: no cache, no cookies, a redirect
// followed only to an https address without user, password or fragment
// (any other ends as the 3xx answer itself). Each request ends at its own
// silence limit or at resourceSeconds in all, and its body is read under a
// cap; a stop aborts the request in flight and fails every later one.
// Main thread.
class MCPAuthSession {
public:
    using Header = QPair<QByteArray, QByteArray>;

    // The whole of one request, redirects and body included.
    static constexpr double resourceSeconds = 30;
    // A metadata document, the largest body a request here reads.
    static constexpr qint64 documentBytes = 256 * 1024;
    static constexpr qint64 registrationBytes = 64 * 1024;
    // Only the head is read: the body is never looked at.
    static constexpr qint64 headOnly = 0;

    struct Answer {
        int status = 0;
        // Where the answer came from, after the redirects followed.
        QUrl finalURL;
        QByteArray body;
        QList<Header> headers;

        // Case-insensitive; none when absent.
        std::optional<QByteArray> header(const QByteArray& name) const;
    };

    // Default clock: the system's.
    explicit MCPAuthSession(std::optional<QSslConfiguration> ssl, std::stop_token stop = {},
                            platform::Clock* clock = nullptr);
    ~MCPAuthSession();

    // A GET, or a POST with `body`, silent for at most `timeoutMs` at a
    // time; none when it failed before an HTTP answer, its body passed
    // `maxBytes` or its time ran out.
    QCoro::Task<std::optional<Answer>> send(QByteArray method, QUrl url, QList<Header> headers, QByteArray body,
                                            int timeoutMs, qint64 maxBytes);

private:
    std::optional<QSslConfiguration> m_ssl;
    std::stop_token m_stop;
    platform::Clock& m_clock;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace vimsel
