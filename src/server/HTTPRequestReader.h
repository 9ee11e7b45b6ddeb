#pragma once

#include "server/HTTPRequest.h"

#include <QByteArray>
#include <QByteArrayView>

namespace vimsel {

// Reads one request from the bytes a connection receives, piece by piece
// in one pass: a head of lines ended by an empty line, then as much of the
// "Content-Length" body as its route takes. The head is bounded line by
// line, so a client sending a huge head is turned away early; bytes after
// the request are not read. The head is read strictly, so that no two
// readers of it can see two requests: the request line is a method, a
// target and "HTTP/1.1" or "HTTP/1.0"; a header name holds no blank; one
// "Content-Length" of decimal digits and one "Host" at most; no
// "Transfer-Encoding".
class HTTPRequestReader {
public:
    // The most bytes of one request, head and body together.
    static constexpr qsizetype maxRequestBytes = 16 * 1024 * 1024;
    // The most bytes of one line of the head, without its line end.
    static constexpr qsizetype maxLineBytes = 8 * 1024;
    // The most bytes of the whole head, line ends and empty line included.
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr int maxHeaderLines = 100;
    // A body this large has its memory handed back to the system once it
    // is gone.
    static constexpr qsizetype largeBodyBytes = 1024 * 1024;

    enum class State {
        // Wait for more bytes.
        incomplete,
        // `request()` holds the head: say with readBody() how much body
        // its route takes.
        headRead,
        // `request()` holds the request.
        complete,
        // The head can never become a request (or its request line is
        // too long, or it is not read as strictly as above): answer 400
        // and close.
        malformed,
        // The head names a transfer coding, which is not read: answer 501
        // and close.
        notImplemented,
        // A header line, the header lines or the head are too large:
        // answer 431 and close.
        headTooLarge,
        // The body is more than its route takes: answer 413 and close.
        bodyTooLarge,
    };

    // The next bytes the connection received.
    State read(QByteArrayView bytes);
    // After `headRead`: the route takes at most `most` bytes of body. With
    // 0 a declared body is not read and the request is complete without
    // it.
    State readBody(qint64 most);
    // After `headRead`: whether the head declares a body.
    bool declaresBody() const { return !m_bodyLength || *m_bodyLength > 0; }
    const HTTPRequest& request() const { return m_request; }
    // Once complete: whether bytes came after the request, or a body it
    // declared was not read.
    bool leftBytes() const { return m_leftBytes; }

    // A "Content-Length" value of decimal digits as a number (empty is 0);
    // none when the digits pass `maxRequestBytes`.
    static std::optional<qint64> contentLength(const QString& value);
    // The target split into its percent-decoded path and query; false when
    // it is not a reference that can be read, which leaves the raw target
    // as the path and no query.
    static bool readTarget(const QString& target, QString& path, QMap<QString, QString>& query);

private:
    static bool readTarget(QByteArrayView raw, QString& path, QMap<QString, QString>& query);

    enum class Phase { head, headRead, body, done };

    State readHead(QByteArrayView bytes);
    State readBodyBytes(QByteArrayView bytes);
    // One whole line of the head without its line end.
    State takeLine(QByteArrayView line);
    State takeRequestLine(QByteArrayView line);
    State finished(State state);

    Phase m_phase = Phase::head;
    State m_state = State::incomplete;
    // The start of a line that has not ended yet.
    QByteArray m_line;
    qsizetype m_headBytes = 0;
    int m_headerLines = 0;
    bool m_requestLine = false;
    bool m_leftBytes = false;
    // Bytes after the head that came with it.
    QByteArray m_afterHead;
    std::optional<qint64> m_bodyLength;
    HTTPRequest m_request;
};

} // namespace vimsel
