/*
 * Opens a file beneath a folder without letting its name lead out of it. open() leaves the
 * resolution to openat2 and falls back to walk() where that call is unavailable; both end in
 * regular(), which examines the open descriptor instead of the path, so the check holds for the
 * very file returned. The caller owns that descriptor and must close it.
 */
#include "server/RecordingFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vimsel {

namespace {

// O_NONBLOCK keeps the open from hanging on a FIFO before regular() can refuse it.
constexpr int fileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// `fd` when it is a regular file, else closed and -1.
int regular(int fd, qint64* size)
{
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    if (fd >= 0 && size)
        *size = info.st_size;
    return fd;
}

bool isDirectory(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// The name as the kernel reads it; none when it holds a NUL, which would
// cut it short.
std::optional<QByteArray> encoded(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return std::nullopt;
    return QFile::encodeName(name);
}

} // namespace

int RecordingFile::walk(int folderFd, const QString& name, qint64* size)
{
    const std::optional<QByteArray> path = encoded(name);
    if (!path || path->startsWith('/'))
        return -1;
    const QList<QByteArray> parts = path->split('/');
    // A duplicate, so that each step can close the descriptor it came from while folderFd stays
    // the caller's.
    int at = ::dup(folderFd);
    for (qsizetype i = 0; at >= 0 && i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        const bool last = i == parts.size() - 1;
        if (part == "..") {
            ::close(at);
            return -1;
        }
        // "a//b" and "./a" work, but a last part is not skipped: for "a/" it is empty and openat()
        // fails.
        if (!last && (part.isEmpty() || part == "."))
            continue;
        const int next = ::openat(at, part.constData(), last ? fileFlags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = next;
        if (!last && at >= 0 && !isDirectory(at)) {
            ::close(at);
            return -1;
        }
    }
    return regular(at, size);
}

int RecordingFile::open(const QString& folder, const QString& name, qint64* size)
{
    const std::optional<QByteArray> path = encoded(name);
    if (!path)
        return -1;
    const int base = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (base < 0)
        return -1;
    open_how how{};
    how.flags = fileFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const int fd = int(::syscall(SYS_openat2, base, path->constData(), &how, sizeof(how)));
    // Kernels before 5.6, and sandboxes that filter the call.
    const bool unsupported = fd < 0 && (errno == ENOSYS || errno == EPERM);
    // Other errors, such as a link on the way, do not fall back: regular() passes the -1 on.
    const int opened = unsupported ? walk(base, name, size) : regular(fd, size);
    ::close(base);
    return opened;
}

bool RecordingFile::isServable(const QString& folder, const QString& name)
{
    const int fd = open(folder, name);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace vimsel
