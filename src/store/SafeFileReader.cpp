/*
 * Reads files whole or from their end and reports each failure in a Result. read() and readAt()
 * open the file and pass it to readOpened(), which readOpen() enters with the caller's descriptor;
 * readTailAt() has a loop of its own. Kind and size are taken from the open descriptor and not
 * from the path, so the file that was checked is the file that is read. Only read() waits for
 * queued writes, and sameContent() does not.
 */
#include "store/SafeFileReader.h"

#include "store/StoreWriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

SafeFileReader::Result unreadable(const QString& reason)
{
    return {SafeFileReader::Outcome::unreadable, {}, reason, false};
}

// Sets `tooLarge`, by which a caller can tell this from the other unreadable cases without parsing
// the reason.
SafeFileReader::Result overCap()
{
    return {SafeFileReader::Outcome::unreadable, {}, QStringLiteral("over its size limit"), true};
}

// Asked only about files that are not regular, so whatever is left after the three tests is called
// a device.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

// A regular file opened for reading without blocking or following a link;
// -1 for anything else.
int openRegular(const QString& path, struct stat& info)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang. O_NOFOLLOW refuses a link
    // only in the last part of the path; links among the parent folders are followed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to `size` bytes; fewer only at the end of the file. -1 on an error.
ssize_t readBlock(int fd, char* data, size_t size)
{
    // read() may return less than asked before the end of the file. Filling the block keeps the
    // two files of sameContent() in step.
    size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, data + filled, size - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        filled += size_t(n);
    }
    return ssize_t(filled);
}

} // namespace

bool SafeFileReader::sameContent(const QString& first, const QString& second)
{
    struct stat firstInfo {};
    struct stat secondInfo {};
    const int a = openRegular(first, firstInfo);
    const int b = a < 0 ? -1 : openRegular(second, secondInfo);
    // Files of different size are settled here without reading. When either open failed, `b` is -1
    // and the answer is false.
    bool same = b >= 0 && firstInfo.st_size == secondInfo.st_size;
    constexpr size_t block = 1 << 20;
    QByteArray left(block, Qt::Uninitialized);
    QByteArray right(block, Qt::Uninitialized);
    while (same) {
        const ssize_t n = readBlock(a, left.data(), block);
        const ssize_t m = readBlock(b, right.data(), block);
        // `n` is tested for an error before the cast, which would turn -1 into a huge length.
        same = n >= 0 && n == m && std::memcmp(left.constData(), right.constData(), size_t(n)) == 0;
        // A short block means the end or an error. A file of exactly two blocks takes a third
        // round, which reads 0 bytes from both and leaves `same` true.
        if (n < ssize_t(block))
            break;
    }
    if (a >= 0)
        ::close(a);
    if (b >= 0)
        ::close(b);
    return same;
}

namespace {

// The open file `fd` (closed here) when it is a regular file of at most
// `cap` bytes; `reason` names what it was otherwise.
SafeFileReader::Result readOpened(int fd, qint64 cap, bool tighten)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close() may change errno.
        const int code = errno;
        ::close(fd);
        return unreadable(QString::fromLocal8Bit(std::strerror(code)));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return unreadable(kindOf(info.st_mode));
    }
    if (info.st_size > cap) {
        ::close(fd);
        return overCap();
    }
    // Looks at the group and other bits only: 0640 becomes 0600, while 0700 stays. A failed change
    // does not stop the read.
    if (tighten && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);

    SafeFileReader::Result result{SafeFileReader::Outcome::read, {}, {}, false};
    // One byte over the size, so the read that finds the end needs no
    // larger buffer.
    result.bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    // A file that grows while it is read is cut at the cap plus one byte,
    // which marks it too large.
    for (;;) {
        // With a cap of 100 and a reported size of 40, the buffer starts at 41. If that fills, it
        // grows to min(41 + 65536, 101) = 101, and once 101 bytes are in, the file is over the
        // cap. This also reads files that report size 0 yet have content, as in /proc.
        if (filled == result.bytes.size()) {
            if (filled > cap)
                break;
            result.bytes.resize(std::min<qsizetype>(filled + 65536, qsizetype(cap) + 1));
        }
        const ssize_t n = ::read(fd, result.bytes.data() + filled, size_t(result.bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return unreadable(QString::fromLocal8Bit(std::strerror(code)));
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    if (filled > cap)
        return overCap();
    // Drops the spare byte, and more if the file shrank after its size was taken.
    result.bytes.resize(filled);
    return result;
}

SafeFileReader::Result openFailed()
{
    // Has to be called directly after the failed open, before another call can change errno.
    const int code = errno;
    if (code == ENOENT)
        return {};
    if (code == ELOOP)
        return unreadable(QStringLiteral("a link"));
    return unreadable(QString::fromLocal8Bit(std::strerror(code)));
}

// openFailed() relies on O_NOFOLLOW here: it is what makes a link fail with ELOOP.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

} // namespace

SafeFileReader::Result SafeFileReader::read(const QString& path, qint64 cap, bool tighten)
{
    StoreWriter::settle(path);
    const int fd = ::open(QFile::encodeName(path).constData(), readFlags);
    return fd < 0 ? openFailed() : readOpened(fd, cap, tighten);
}

SafeFileReader::Result SafeFileReader::readOpen(int fd, qint64 cap)
{
    // Reading starts at the descriptor's current offset, so `fd` has to stand at the start for the
    // whole file to be returned.
    return readOpened(fd, cap, false);
}

SafeFileReader::Result SafeFileReader::readAt(int folder, const char* name, qint64 cap)
{
    // openat() ignores `folder` when given an absolute path, which is why `name` has to be a plain
    // entry.
    const int fd = ::openat(folder, name, readFlags);
    return fd < 0 ? openFailed() : readOpened(fd, cap, false);
}

SafeFileReader::Result SafeFileReader::readTailAt(int folder, const char* name, qint64 tail)
{
    const int fd = ::openat(folder, name, readFlags);
    if (fd < 0)
        return openFailed();
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return unreadable(QString::fromLocal8Bit(std::strerror(code)));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return unreadable(kindOf(info.st_mode));
    }
    // Memory is bounded by `tail`, so no cap is needed. The cut falls on a byte and may split a
    // line or a UTF-8 character.
    const qint64 length = std::min<qint64>(info.st_size, tail);
    Result result{Outcome::read, {}, {}, false};
    result.bytes.resize(qsizetype(length));
    qsizetype filled = 0;
    while (filled < length) {
        // For size 1000 and tail 300, reading starts at offset 700; after 100 bytes it goes on at
        // 1000 - 300 + 100 = 800. Bytes appended after fstat() are not included.
        const ssize_t n = ::pread(fd, result.bytes.data() + filled, size_t(length - filled),
                                  off_t(info.st_size - length + filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return unreadable(QString::fromLocal8Bit(std::strerror(code)));
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    result.bytes.resize(filled);
    return result;
}

void SafeFileReader::makePrivate(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return;
    // The whole mode is compared, so a stricter 0400 also becomes 0600, unlike with `tighten`.
    // lstat() describes a link itself, which matches neither branch.
    if (S_ISREG(info.st_mode) && (info.st_mode & 07777) != 0600)
        ::chmod(name.constData(), 0600);
    else if (S_ISDIR(info.st_mode) && (info.st_mode & 07777) != 0700)
        ::chmod(name.constData(), 0700);
}

} // namespace vimsel
