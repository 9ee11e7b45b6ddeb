#include "server/HTTPConnection.h"

#include "server/HTTPResponse.h"
#include "server/ServerLoop.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr size_t receiveBytes = 64 * 1024;
// What one wake-up reads of a connection at most.
constexpr size_t bytesPerWake = 256 * 1024;
constexpr size_t fileStepBytes = 1024 * 1024;
// A file this small goes out in one write with its head.
constexpr qint64 smallFileBytes = 64 * 1024;

bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// sendfile(2) takes no MSG_NOSIGNAL: a client gone mid-file raises
// SIGPIPE, which ends a host process that has not set it aside (a test, a
// benchmark). It is held off on this thread for the call, and one the call
// raised is taken before it would be let through, also when the call still
// sent some bytes before the client went.
ssize_t sendFileQuietly(int socket, int file, off_t* offset, size_t count)
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t n = ::sendfile(socket, file, offset, count);
    const int error = errno;
    sigpending(&pending);
    if (!alreadyPending && sigismember(&pending, SIGPIPE) == 1) {
        const timespec now{};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return n;
}

} // namespace

HTTPConnection::HTTPConnection(ServerLoop& loop, int fd, quint64 id, Limits limits)
    : m_loop(loop)
    , m_fd(fd)
    , m_id(id)
    , m_limits(limits)
{
    m_loop.watch(m_fd, EPOLLIN, [this](std::uint32_t events) { ready(events); });
    // One deadline for the whole request, not restarted by its bytes.
    startTimer(m_limits.requestSeconds);
}

HTTPConnection::~HTTPConnection()
{
    stopTimer();
    if (m_fd >= 0)
        m_loop.unwatch(m_fd);
    if (m_file >= 0)
        ::close(m_file);
    if (m_fd >= 0)
        ::close(m_fd);
}

void HTTPConnection::ready(std::uint32_t events)
{
    if (m_phase == Phase::closed)
        return;
    if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
        if (m_phase == Phase::receiving)
            receive();
        else
            drain();
    }
    if ((events & EPOLLOUT) && m_phase == Phase::sending)
        writeMore();
}

void HTTPConnection::startTimer(double seconds)
{
    stopTimer();
    m_timer = m_loop.after(seconds, [this] {
        m_timer = 0;
        timedOut();
    });
}

void HTTPConnection::stopTimer()
{
    if (m_timer)
        m_loop.cancel(m_timer);
    m_timer = 0;
}

void HTTPConnection::activity()
{
    if (onActivity)
        onActivity(*this);
}

void HTTPConnection::receive()
{
    using State = HTTPRequestReader::State;
    char scratch[receiveBytes];
    for (size_t taken = 0; taken < bytesPerWake;) {
        const ssize_t n = ::recv(m_fd, scratch, sizeof(scratch), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock())
            return;
        if (n <= 0) {
            // The client finished sending, or failed, without a whole request.
            close();
            return;
        }
        taken += size_t(n);
        activity();
        State state = m_reader.read(QByteArrayView(scratch, n));
        if (state == State::headRead)
            state = m_reader.readBody(m_reader.declaresBody() && bodyLimit ? bodyLimit(m_reader.request()) : 0);
        switch (state) {
        case State::incomplete:
        case State::headRead:
            continue;
        case State::malformed:
            refuse(400, QStringLiteral("bad request"));
            return;
        case State::notImplemented:
            refuse(501, QStringLiteral("transfer codings are not supported"));
            return;
        case State::headTooLarge:
            refuse(431, QStringLiteral("request head too large"));
            return;
        case State::bodyTooLarge:
            refuse(413, QStringLiteral("request too large"));
            return;
        case State::complete:
            // A receive that filled the buffer may have left more behind.
            m_mayHaveUnread = m_reader.leftBytes() || size_t(n) == sizeof(scratch);
            m_largeBody = m_reader.request().body.size() >= HTTPRequestReader::largeBodyBytes;
            leaveReceiving(Phase::routed);
            if (onRequest)
                onRequest(*this, m_reader.request());
            // Its body is the handler's now, or gone.
            m_reader = HTTPRequestReader();
            return;
        }
    }
}

void HTTPConnection::refuse(int status, const QString& message)
{
    m_mayHaveUnread = true;
    leaveReceiving(Phase::routed);
    m_reader = HTTPRequestReader();
    send(HTTPResponse::error(message, status).encoded());
}

void HTTPConnection::leaveReceiving(Phase next)
{
    m_phase = next;
    stopTimer();
}

void HTTPConnection::timedOut()
{
    if (m_phase == Phase::sending)
        fail();
    else
        close();
}

void HTTPConnection::drain()
{
    char scratch[receiveBytes];
    for (size_t taken = 0; taken < bytesPerWake;) {
        const ssize_t n = ::recv(m_fd, scratch, sizeof(scratch), 0);
        if (n > 0) {
            taken += size_t(n);
            m_mayHaveUnread = true;
            m_dropped += n;
            if (m_dropped <= HTTPRequestReader::maxRequestBytes)
                continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock())
            return;
        // The client is gone (or, after the answer, closed its side), or
        // sends more than any request may hold.
        if (m_phase == Phase::sending) {
            fail();
            return;
        }
        close();
        return;
    }
}

void HTTPConnection::send(const QByteArray& bytes, std::function<void()> undelivered)
{
    if (m_phase != Phase::routed) {
        if (undelivered)
            undelivered();
        return;
    }
    m_phase = Phase::sending;
    m_closed = {};
    m_undelivered = std::move(undelivered);
    m_out = bytes;
    m_written = 0;
    startTimer(m_limits.sendSeconds);
    writeMore();
}

void HTTPConnection::sendFile(const QByteArray& head, int fileFd, qint64 offset, qint64 length)
{
    if (m_phase != Phase::routed) {
        if (fileFd >= 0)
            ::close(fileFd);
        return;
    }
    if (fileFd >= 0 && length <= smallFileBytes) {
        // Read here, it leaves with its head in one write.
        QByteArray bytes = head;
        bytes.resize(head.size() + length);
        const ssize_t n = ::pread(fileFd, bytes.data() + head.size(), size_t(length), off_t(offset));
        if (n == length) {
            ::close(fileFd);
            send(bytes);
            return;
        }
    }
    m_file = fileFd;
    m_fileOffset = offset;
    m_fileLeft = fileFd >= 0 ? length : 0;
    send(head);
}

void HTTPConnection::writeMore()
{
    const qsizetype writtenBefore = m_written;
    const qint64 fileLeftBefore = m_fileLeft;
    // Waits for room; the client took bytes: the send time-out starts again.
    const auto blocked = [&] {
        if (!m_writeWatched)
            m_loop.change(m_fd, EPOLLIN | EPOLLOUT);
        m_writeWatched = true;
        if (m_written == writtenBefore && m_fileLeft == fileLeftBefore)
            return;
        startTimer(m_limits.sendSeconds);
        activity();
    };
    while (m_written < m_out.size()) {
        // The head goes out with the file's first bytes.
        const int more = m_fileLeft > 0 ? MSG_MORE : 0;
        const ssize_t n = ::send(m_fd, m_out.constData() + m_written, size_t(m_out.size() - m_written),
                                 MSG_NOSIGNAL | more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock()) {
            blocked();
            return;
        }
        if (n < 0) {
            fail();
            return;
        }
        m_written += n;
    }
    while (m_fileLeft > 0) {
        off_t offset = off_t(m_fileOffset);
        const ssize_t n = sendFileQuietly(m_fd, m_file, &offset, size_t(std::min<qint64>(m_fileLeft, fileStepBytes)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock()) {
            blocked();
            return;
        }
        if (n <= 0) {
            // Failed, or the file got shorter: the client sees a short body.
            close();
            return;
        }
        m_fileOffset = offset;
        m_fileLeft -= n;
    }
    m_undelivered = {};
    activity();
    // Closing with unread bytes would reset the connection and could lose
    // the answer: then end our side and wait for the client to end its
    // own. A client that sent nothing past its request is closed at once.
    if (!m_mayHaveUnread) {
        close();
        return;
    }
    if (m_writeWatched)
        m_loop.change(m_fd, EPOLLIN);
    m_writeWatched = false;
    ::shutdown(m_fd, SHUT_WR);
    m_phase = Phase::lingering;
    startTimer(m_limits.lingerSeconds);
}

void HTTPConnection::fail()
{
    if (std::function<void()> undelivered = std::exchange(m_undelivered, {}))
        undelivered();
    close();
}

void HTTPConnection::close()
{
    if (m_phase == Phase::closed)
        return;
    m_phase = Phase::closed;
    stopTimer();
    // Closing the descriptor ends its watch as well.
    m_loop.forget(m_fd);
    ::close(std::exchange(m_fd, -1));
    if (m_file >= 0)
        ::close(std::exchange(m_file, -1));
    if (std::function<void()> closed = std::exchange(m_closed, {}))
        closed();
    if (onFinished)
        onFinished(*this);
}

} // namespace vimsel
