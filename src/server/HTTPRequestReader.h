#pragma once

#include "server/HTTPRequest.h"

#include <QByteArray>

namespace vimsel {

// Reads one request from the bytes a connection received so far: a head
// ended by an empty line, then exactly "Content-Length" bytes of body.
// Kept per connection so that a long body is not searched again on every
// receive; bytes after the request are ignored.
class HTTPRequestReader {
public:
    // A request of more bytes, head and body together, ends its connection.
    static constexpr qsizetype maxRequestBytes = 16 * 1024 * 1024;

    enum class State {
        // Wait for more bytes.
        incomplete,
        // `request()` holds the request.
        complete,
        // The head can never become a request: answer 400 and close.
        malformed,
        // Over `maxRequestBytes`: close without an answer.
        tooLarge,
    };

    // `received` is everything received so far on the connection, of which
    // earlier calls saw a prefix.
    State read(const QByteArray& received);
    const HTTPRequest& request() const { return m_request; }

    // A "Content-Length" value: its digits as a number, anything else 0;
    // none when the digits pass `maxRequestBytes`.
    static std::optional<qint64> contentLength(const QString& value);
    // The target split into its percent-decoded path and query; false when
    // it is not a reference that can be read, which leaves the raw target
    // as the path and no query.
    static bool readTarget(const QString& target, QString& path, QMap<QString, QString>& query);

private:
    State readHead(const QByteArray& head);

    qsizetype m_searched = 0;
    qsizetype m_bodyStart = -1;
    qint64 m_bodyLength = 0;
    HTTPRequest m_request;
};

} // namespace vimsel
