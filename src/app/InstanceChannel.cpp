#include "app/InstanceChannel.h"

#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace vimsel {

namespace {

constexpr int waitMs = 3000;
const QByteArray endLine = "end\n";

bool peerIsThisUser(const QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    const int fd = int(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

// The election's lock: the kernel's lock on an open file, which goes with
// the process that held it, so nothing is written or synced to take it.
class ElectionLock {
public:
    explicit ElectionLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
    }
    ~ElectionLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ElectionLock(const ElectionLock&) = delete;
    ElectionLock& operator=(const ElectionLock&) = delete;

    // Waits up to `ms` for another launch's election to end.
    bool take(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (m_fd >= 0) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EWOULDBLOCK || deadline.hasExpired())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    int m_fd;
};

} // namespace

QString InstanceChannel::defaultSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QDir(runtime).exists()
                               ? QDir(runtime).filePath(QStringLiteral("vimsel"))
                               : QDir(dataFolderPath()).filePath(QStringLiteral("run"));
    return QDir(folder).filePath(QStringLiteral("instance"));
}

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_path(std::move(socketPath))
{
}

InstanceChannel::~InstanceChannel() = default;

InstanceChannel::Role InstanceChannel::claim(const QStringList& links)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!ensurePrivateFolder(folder))
        return Role::Failed;
    ElectionLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.take(waitMs))
        return Role::Failed;
    switch (forward(links)) {
    case Delivery::Delivered:
        return Role::Forwarded;
    case Delivery::Unanswered:
        return Role::Unanswered;
    case Delivery::NoInstance:
        break;
    }
    return listen() ? Role::Primary : Role::Failed;
}

InstanceChannel::Delivery InstanceChannel::forward(const QStringList& links)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(waitMs))
        return Delivery::NoInstance;
    QByteArray message;
    if (links.isEmpty())
        message += "reopen\n";
    for (const QString& link : links)
        message += "open " + link.toUtf8() + '\n';
    message += endLine;
    if (message.size() > maxMessageBytes)
        message = "reopen\n" + endLine;
    socket.write(message);
    if (!socket.waitForBytesWritten(waitMs))
        return Delivery::Unanswered;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(waitMs))
        reply += socket.readAll();
    return reply.startsWith("ok\n") ? Delivery::Delivered : Delivery::Unanswered;
}

bool InstanceChannel::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nothing answered on the socket: what is left there is stale.
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path)) {
        diagnosticLog(QStringLiteral("launch: instance socket failed: ") + m_server->errorString());
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &InstanceChannel::accept);
    return true;
}

void InstanceChannel::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            diagnosticLog(QStringLiteral("launch: refused an instance message from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        QPointer<QLocalSocket> guard(socket);
        QTimer::singleShot(waitMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > maxMessageBytes) {
                diagnosticLog(QStringLiteral("launch: dropped an oversized instance message"));
                socket->abort();
                return;
            }
            if (!buffer->endsWith(endLine))
                return;
            const QList<QByteArray> lines = buffer->split('\n');
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            for (const QByteArray& line : lines) {
                if (line == "reopen")
                    Q_EMIT reopenRequested();
                else if (line.startsWith("open "))
                    Q_EMIT linkReceived(QString::fromUtf8(line.mid(5)));
            }
        });
    }
}

} // namespace vimsel
