#include "store/FileMove.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool fail(int code, QString* error)
{
    if (error)
        *error = systemError(code);
    return false;
}

bool syncFolder(const QByteArray& file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Copies a regular file into a new one at `to` and syncs it.
bool copyNoReplace(const QByteArray& from, const QByteArray& to, QString* error)
{
    const int source = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return fail(errno, error);
    struct stat info {};
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(source);
        return fail(EINVAL, error);
    }
    const int target = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (target < 0) {
        const int code = errno;
        ::close(source);
        return fail(code, error);
    }
    char buffer[1 << 16];
    int code = 0;
    while (true) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            code = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && code == 0;) {
            const ssize_t put = ::write(target, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                code = errno;
            else if (put > 0)
                done += put;
        }
        if (code != 0)
            break;
    }
    if (code == 0 && ::fsync(target) != 0)
        code = errno;
    if (::close(target) != 0 && code == 0)
        code = errno;
    ::close(source);
    if (code != 0) {
        ::unlink(to.constData());
        return fail(code, error);
    }
    syncFolder(to);
    return true;
}

} // namespace

bool FileMove::moveNoReplace(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int code = errno;
    if (code == EINVAL || code == ENOSYS) {
        // A file system without the flag: a hard link is refused as well
        // when the name is taken.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return true;
        }
        code = errno;
    }
    if (code != EXDEV && code != EPERM)
        return fail(code, error);
    if (!copyNoReplace(source, target, error))
        return false;
    if (::unlink(source.constData()) != 0) {
        code = errno;
        // Both copies would stay: take the new one back.
        ::unlink(target.constData());
        return fail(code, error);
    }
    syncFolder(source);
    return true;
}

} // namespace vimsel
