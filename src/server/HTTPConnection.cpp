#include "server/HTTPConnection.h"

#include "server/HTTPResponse.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr qsizetype receiveBytes = 1024 * 1024;
constexpr size_t fileStepBytes = 1024 * 1024;

bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

int milliseconds(double seconds)
{
    return int(std::clamp(seconds * 1000.0, 1.0, 2.0e9));
}

} // namespace

HTTPConnection::HTTPConnection(int fd, quint64 id, Limits limits, QObject* parent)
    : QObject(parent)
    , m_fd(fd)
    , m_id(id)
    , m_limits(limits)
    , m_readNotifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(fd, QSocketNotifier::Write, this))
    , m_timer(new QTimer(this))
{
    m_writeNotifier->setEnabled(false);
    m_timer->setSingleShot(true);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &HTTPConnection::readable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &HTTPConnection::writeMore);
    connect(m_timer, &QTimer::timeout, this, &HTTPConnection::close);
    m_timer->start(milliseconds(m_limits.idleSeconds));
}

HTTPConnection::~HTTPConnection()
{
    if (m_file >= 0)
        ::close(m_file);
    if (m_fd >= 0)
        ::close(m_fd);
}

void HTTPConnection::readable()
{
    if (m_phase == Phase::receiving)
        receive();
    else
        drain();
}

void HTTPConnection::receive()
{
    for (;;) {
        const qsizetype before = m_received.size();
        m_received.resize(before + receiveBytes);
        const ssize_t n = ::recv(m_fd, m_received.data() + before, size_t(receiveBytes), 0);
        m_received.resize(before + std::max<ssize_t>(n, 0));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock())
            return;
        if (n <= 0) {
            // The client finished sending, or failed, without a whole request.
            close();
            return;
        }
        m_timer->start(milliseconds(m_limits.idleSeconds));
        switch (m_reader.read(m_received)) {
        case HTTPRequestReader::State::incomplete:
            continue;
        case HTTPRequestReader::State::tooLarge:
            close();
            return;
        case HTTPRequestReader::State::malformed:
            leaveReceiving(Phase::routed);
            send(HTTPResponse::error(QStringLiteral("bad request"), 400).encoded());
            return;
        case HTTPRequestReader::State::complete:
            leaveReceiving(Phase::routed);
            if (onRequest)
                onRequest(*this, m_reader.request());
            return;
        }
    }
}

void HTTPConnection::leaveReceiving(Phase next)
{
    m_phase = next;
    m_timer->stop();
    m_received = QByteArray();
    if (onReceivingEnded)
        onReceivingEnded(*this);
}

void HTTPConnection::drain()
{
    char scratch[16384];
    for (;;) {
        const ssize_t n = ::recv(m_fd, scratch, sizeof(scratch), 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock())
            return;
        // The client is gone (or, after the answer, closed its side).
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
    writeMore();
}

void HTTPConnection::sendFile(const QByteArray& head, int fileFd, qint64 offset, qint64 length)
{
    if (m_phase != Phase::routed) {
        if (fileFd >= 0)
            ::close(fileFd);
        return;
    }
    m_file = fileFd;
    m_fileOffset = offset;
    m_fileLeft = fileFd >= 0 ? length : 0;
    send(head);
}

void HTTPConnection::writeMore()
{
    if (m_phase != Phase::sending)
        return;
    while (m_written < m_out.size()) {
        const ssize_t n = ::send(m_fd, m_out.constData() + m_written, size_t(m_out.size() - m_written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock()) {
            m_writeNotifier->setEnabled(true);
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
        const ssize_t n = ::sendfile(m_fd, m_file, &offset, size_t(std::min<qint64>(m_fileLeft, fileStepBytes)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && wouldBlock()) {
            m_writeNotifier->setEnabled(true);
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
    m_writeNotifier->setEnabled(false);
    m_undelivered = {};
    // Closing with unread bytes would reset the connection and could lose
    // the answer: end our side and wait for the client to end its own.
    ::shutdown(m_fd, SHUT_WR);
    m_phase = Phase::lingering;
    m_timer->start(milliseconds(m_limits.lingerSeconds));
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
    const bool wasReceiving = m_phase == Phase::receiving;
    m_phase = Phase::closed;
    m_timer->stop();
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    if (wasReceiving && onReceivingEnded)
        onReceivingEnded(*this);
    if (std::function<void()> closed = std::exchange(m_closed, {}))
        closed();
    if (onFinished)
        onFinished(*this);
}

} // namespace vimsel
