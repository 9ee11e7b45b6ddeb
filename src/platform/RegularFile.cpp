#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace vimsel::platform {

namespace {

constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

} // namespace

std::optional<RegularFile> RegularFile::adopt(int fd)
{
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return RegularFile(fd, qint64(info.st_size));
}

std::optional<RegularFile> RegularFile::open(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // A device is never opened, not even to be refused: its open may act.
    struct stat link {};
    if (::lstat(name.constData(), &link) != 0 || !S_ISREG(link.st_mode))
        return std::nullopt;
    return adopt(::open(name.constData(), readFlags));
}

std::optional<RegularFile> RegularFile::openIn(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.contains(QChar(0)) || name.isEmpty() || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)))
        return std::nullopt;
    const int directory
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0)
        return std::nullopt;
    const QByteArray entry = QFile::encodeName(name);
    struct stat link {};
    const bool regular = ::fstatat(directory, entry.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(link.st_mode);
    const int fd = regular ? ::openat(directory, entry.constData(), readFlags) : -1;
    ::close(directory);
    return adopt(fd);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size)
{
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString RegularFile::procPath() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

QString RegularFile::childPath() const
{
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(m_fd);
}

QByteArray RegularFile::read(qint64 cap) const
{
    QByteArray bytes;
    if (cap <= 0)
        return bytes;
    bytes.resize(qsizetype(std::min<qint64>(cap, std::max<qint64>(m_size, 0) + 1)));
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::pread(m_fd, bytes.data() + filled, size_t(bytes.size() - filled), off_t(filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += n;
        // A file that grew since it was opened is read on up to the cap.
        if (filled == bytes.size() && bytes.size() < cap)
            bytes.resize(qsizetype(std::min<qint64>(cap, qint64(bytes.size()) * 2)));
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace vimsel::platform
