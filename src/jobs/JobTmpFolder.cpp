/*
 * Holds one descriptor on a job's tmp folder and does its file work relative to that, so a path
 * renamed or swapped after the open cannot redirect it. The constructor opens the descriptor and
 * the destructor closes it; if the open failed, the methods return false or a default result.
 * Writing goes through a spare file renamed over the target, and emptying is the same write with
 * no bytes.
 */
#include "jobs/JobTmpFolder.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

JobTmpFolder::JobTmpFolder(const QString& jobFolder)
{
    // No job folder (a job whose stored name reaches none) is never "/tmp".
    if (!QDir::isAbsolutePath(jobFolder))
        return;
    // O_NOFOLLOW holds for the last part only: tmp itself.
    m_fd = ::open(QFile::encodeName(jobFolder + QStringLiteral("/tmp")).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

JobTmpFolder::~JobTmpFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool JobTmpFolder::has(const char* name) const
{
    struct stat info {};
    return m_fd >= 0 && ::fstatat(m_fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

SafeFileReader::Result JobTmpFolder::read(const char* name, qint64 cap) const
{
    if (m_fd < 0)
        return {};
    return SafeFileReader::readAt(m_fd, name, cap);
}

SafeFileReader::Result JobTmpFolder::readTail(const char* name, qint64 tail) const
{
    if (m_fd < 0)
        return {};
    return SafeFileReader::readTailAt(m_fd, name, tail);
}

bool JobTmpFolder::remove(const char* name) const
{
    return m_fd >= 0 && ::unlinkat(m_fd, name, 0) == 0;
}

bool JobTmpFolder::empty(const char* name) const
{
    return write(name, QByteArray());
}

bool JobTmpFolder::write(const char* name, const QByteArray& bytes) const
{
    if (m_fd < 0)
        return false;
    // A spare name of its own length: any name a folder takes can be written.
    const QByteArray spare = ".write-" + QUuid::createUuid().toString(QUuid::Id128).left(12).toLatin1();
    // O_EXCL makes the open fail if the spare name is already there, instead of writing into that
    // file.
    const int fd = ::openat(m_fd, spare.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qint64 written = 0;
    // write() may take fewer bytes than asked, so each round goes on from where the last one
    // stopped.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    // The bytes are synced before the rename; otherwise a crash could leave the target name on a
    // file with missing contents.
    const bool synced = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // On failure the spare is removed, and whatever stood under the target name is still there
    // unchanged.
    if (!synced || ::renameat(m_fd, spare.constData(), m_fd, name) != 0) {
        ::unlinkat(m_fd, spare.constData(), 0);
        return false;
    }
    ::fsync(m_fd);
    return true;
}

} // namespace vimsel
