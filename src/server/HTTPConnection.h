#pragma once

#include "server/HTTPRequest.h"
#include "server/HTTPRequestReader.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QSocketNotifier;
class QTimer;

namespace vimsel {

// One accepted client of the local server, on the server's thread: it
// reads one request, hands it on, writes the one answer (bytes, or a head
// and the bytes of an open file sent by the kernel) and closes. A client
// silent for `idleSeconds` before its request is whole is closed; bytes
// after the request are read and dropped, so that a client leaving is seen
// while its answer is still being made.
class HTTPConnection final : public QObject {
    Q_OBJECT

public:
    struct Limits {
        double idleSeconds = 60;
        // How long a closed answer waits for the client to close its side.
        double lingerSeconds = 5;
    };

    // Takes the non-blocking descriptor `fd`.
    HTTPConnection(int fd, quint64 id, Limits limits, QObject* parent = nullptr);
    ~HTTPConnection() override;

    quint64 id() const { return m_id; }
    bool isReceiving() const { return m_phase == Phase::receiving; }

    // The one answer. `undelivered` runs when the client is gone or the
    // write fails.
    void send(const QByteArray& bytes, std::function<void()> undelivered = {});
    // `head`, then `length` bytes of the open file `fileFd` from `offset`;
    // the file is closed when done.
    void sendFile(const QByteArray& head, int fileFd, qint64 offset, qint64 length);
    // Runs once if the client leaves before the answer was written.
    void watchClose(std::function<void()> closed) { m_closed = std::move(closed); }

    // The complete request.
    std::function<void(HTTPConnection& connection, const HTTPRequest& request)> onRequest;
    // The connection stopped receiving (request whole, or closed).
    std::function<void(HTTPConnection& connection)> onReceivingEnded;
    // The connection is closed; delete it.
    std::function<void(HTTPConnection& connection)> onFinished;

private:
    enum class Phase { receiving, routed, sending, lingering, closed };

    void readable();
    void receive();
    void drain();
    void writeMore();
    void leaveReceiving(Phase next);
    void fail();
    void close();

    int m_fd;
    quint64 m_id;
    Limits m_limits;
    Phase m_phase = Phase::receiving;
    QByteArray m_received;
    HTTPRequestReader m_reader;
    QSocketNotifier* m_readNotifier;
    QSocketNotifier* m_writeNotifier;
    QTimer* m_timer;

    QByteArray m_out;
    qsizetype m_written = 0;
    int m_file = -1;
    qint64 m_fileOffset = 0;
    qint64 m_fileLeft = 0;
    std::function<void()> m_undelivered;
    std::function<void()> m_closed;
};

} // namespace vimsel
