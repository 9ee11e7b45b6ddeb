#include "store/DiagnosticLog.h"

#include "kit/SerialQueue.h"
#include "store/DataFolder.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

DiagnosticLog::DiagnosticLog(QString filePath, qint64 maxBytes)
    : m_path(std::move(filePath))
    , m_maxBytes(maxBytes)
    , m_queue(std::make_unique<SerialQueue>("vimsel.diagnostics"))
{
}

DiagnosticLog::~DiagnosticLog() = default;

QString DiagnosticLog::timeStamp()
{
    // Formatted once a second on each thread: a busy caller logs many lines
    // within one.
    thread_local qint64 second = -1;
    thread_local QString stamp;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        stamp = QDateTime::fromSecsSinceEpoch(now, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        second = now;
    }
    return stamp;
}

void DiagnosticLog::write(const QString& message)
{
    QByteArray line = (timeStamp() + QLatin1Char(' ') + message + QLatin1Char('\n')).toUtf8();
    m_queue->async([this, line = std::move(line)] { append(line); });
}

void DiagnosticLog::flush()
{
    m_queue->waitUntilIdle();
}

void DiagnosticLog::append(const QByteArray& line)
{
    const QByteArray path = QFile::encodeName(m_path);
    struct stat entry {};
    if (::lstat(path.constData(), &entry) == 0 && S_ISREG(entry.st_mode)
        && entry.st_size + line.size() > m_maxBytes) {
        const QByteArray previous = path + ".1";
        ::unlink(previous.constData());
        std::rename(path.constData(), previous.constData());
    }
    // A link, FIFO or folder in the log's place is never written through
    // and never blocks: its lines are dropped.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if ((info.st_mode & 077) != 0)
            ::fchmod(fd, 0600);
        const char* data = line.constData();
        qsizetype left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            data += n;
            left -= n;
        }
    }
    ::close(fd);
}

DiagnosticLog& DiagnosticLog::shared()
{
    static DiagnosticLog log(dataFolderPath() + QStringLiteral("/diagnostics.log"));
    return log;
}

void diagnosticLog(const QString& message)
{
    DiagnosticLog::shared().write(message);
}

bool hookFilled(bool filled, const char* owner, const char* hook)
{
    if (!filled)
        diagnosticLog(QLatin1String(owner) + QStringLiteral(" has no ") + QLatin1String(hook)
                      + QStringLiteral(" hook; nothing happens"));
    return filled;
}

} // namespace vimsel
