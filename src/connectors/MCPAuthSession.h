#pragma once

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
// (any other ends as the 3xx answer itself). A stop aborts the request in
// flight and fails every later one. Main thread.
class MCPAuthSession {
public:
    using Header = QPair<QByteArray, QByteArray>;

    struct Answer {
        int status = 0;
        // Where the answer came from, after the redirects followed.
        QUrl finalURL;
        QByteArray body;
        QList<Header> headers;

        // Case-insensitive; none when absent.
        std::optional<QByteArray> header(const QByteArray& name) const;
    };

    explicit MCPAuthSession(std::optional<QSslConfiguration> ssl, std::stop_token stop = {});
    ~MCPAuthSession();

    // A GET, or a POST with `body`; none when the request failed before an
    // HTTP answer.
    QCoro::Task<std::optional<Answer>> send(QByteArray method, QUrl url, QList<Header> headers, QByteArray body,
                                            int timeoutMs);

private:
    std::optional<QSslConfiguration> m_ssl;
    std::stop_token m_stop;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace vimsel
