#include "store/SafeFileWriter.h"

#include "store/StoreWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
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

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QStringList SafeFileWriter::sweepLeftovers(const QString& folder)
{
    static const QRegularExpression leftover(QStringLiteral("^[^.].*\\.[^.]+\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression word(QStringLiteral("\\.[a-z]{6}$"));
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        // A suffix of lower-case letters alone may be a word ("backup"): kept.
        if (!leftover.match(name).hasMatch() || word.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.constData()) == 0)
            removed << name;
    }
    return removed;
}

bool SafeFileWriter::write(const QString& path, const QByteArray& bytes, unsigned mode, QString* error)
{
    StoreWriter::settle(path);
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    const auto fail = [error](int code) {
        if (error)
            *error = systemError(code);
        return false;
    };
    if (fd < 0)
        return fail(errno);
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        ::unlink(temporary.constData());
        return fail(!written ? writeError : closeError);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        return fail(renameError);
    }
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return true;
}

} // namespace vimsel
