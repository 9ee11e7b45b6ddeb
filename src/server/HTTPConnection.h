#pragma once

#include "server/HTTPRequest.h"
#include "server/HTTPRequestReader.h"

#include <QByteArray>

#include <functional>

#include <sys/epoll.h>

namespace vimsel {

class ServerLoop;

// One accepted client of the local server, on the server's loop: it reads
// one request, hands it on, writes the one answer (bytes, or a head and
// the bytes of an open file sent by the kernel) and closes. The whole
// request, head and body, must come within `requestSeconds` of the
// connection, however it trickles in; an answer the client takes no byte
// of for `sendSeconds` is dropped. A body is read only when its route
// takes it (`bodyLimit`). Bytes after the request are read and dropped,
// so that a client leaving is seen while its answer is made, up to
// `maxRequestBytes` of them. Each wake-up reads a bounded share, so that
// one fast client cannot hold up the others.
class HTTPConnection final {
public:
    struct Limits {
        double requestSeconds = 60;
        double sendSeconds = 60;
        // How long a closed answer waits for the client to close its side.
        double lingerSeconds = 5;
    };

    // Takes the non-blocking descriptor `fd`.
    HTTPConnection(ServerLoop& loop, int fd, quint64 id, Limits limits);
    ~HTTPConnection();
    HTTPConnection(const HTTPConnection&) = delete;
    HTTPConnection& operator=(const HTTPConnection&) = delete;

    quint64 id() const { return m_id; }
    // Reads what came with the connection, once its callbacks are set.
    void start() { ready(EPOLLIN); }

    // The one answer. `undelivered` runs when the client is gone or the
    // write fails.
    void send(const QByteArray& bytes, std::function<void()> undelivered = {});
    // `head`, then `length` bytes of the open file `fileFd` from `offset`;
    // the file is closed when done.
    void sendFile(const QByteArray& head, int fileFd, qint64 offset, qint64 length);
    // Runs once if the client leaves before the answer was written.
    void watchClose(std::function<void()> closed) { m_closed = std::move(closed); }
    // Closes it unanswered (or with its answer cut short).
    void drop() { fail(); }

    // Whether it read a body large enough that its memory should go back
    // to the system once it is gone.
    bool readLargeBody() const { return m_largeBody; }

    // The most bytes of body the route of a request with this head takes;
    // with 0 (or unset) a body is not read.
    std::function<qint64(const HTTPRequest& head)> bodyLimit;
    // The complete request.
    std::function<void(HTTPConnection& connection, const HTTPRequest& request)> onRequest;
    // Bytes came from the client or went to it.
    std::function<void(HTTPConnection& connection)> onActivity;
    // The connection is closed; delete it once the loop is done with it.
    std::function<void(HTTPConnection& connection)> onFinished;

private:
    enum class Phase { receiving, routed, sending, lingering, closed };

    void ready(std::uint32_t events);
    void receive();
    // Answers a request it will not read to its end.
    void refuse(int status, const QString& message);
    void drain();
    void writeMore();
    void leaveReceiving(Phase next);
    void startTimer(double seconds);
    void stopTimer();
    void timedOut();
    void activity();
    void fail();
    void close();

    ServerLoop& m_loop;
    int m_fd;
    quint64 m_id;
    Limits m_limits;
    Phase m_phase = Phase::receiving;
    HTTPRequestReader m_reader;
    bool m_largeBody = false;
    // Bytes from the client may be left unread: closing would then reset
    // the connection, so it waits for the client to close first.
    bool m_mayHaveUnread = false;
    qint64 m_dropped = 0;
    quint64 m_timer = 0;
    bool m_writeWatched = false;

    QByteArray m_out;
    qsizetype m_written = 0;
    int m_file = -1;
    qint64 m_fileOffset = 0;
    qint64 m_fileLeft = 0;
    std::function<void()> m_undelivered;
    std::function<void()> m_closed;
};

} // namespace vimsel
