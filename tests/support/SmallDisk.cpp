#include "SmallDisk.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vimsel::test {

namespace {

bool g_privateMounts = false;
rlimit g_sizeLimit{RLIM_INFINITY, RLIM_INFINITY};

bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// A user namespace where this user keeps its own ids.
bool enterUserNamespace()
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray gid = QByteArray::number(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    return writeProcFile("/proc/self/setgroups", "deny")
        && writeProcFile("/proc/self/uid_map", uid + ' ' + uid + " 1")
        && writeProcFile("/proc/self/gid_map", gid + ' ' + gid + " 1");
}

} // namespace

bool SmallDisk::enterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0 && !enterUserNamespace())
        return false;
    g_privateMounts = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return g_privateMounts;
}

SmallDisk::SmallDisk(const QString& folder)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    if (g_privateMounts)
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=1m,mode=0700") == 0;
}

SmallDisk::~SmallDisk()
{
    release();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::fill(qint64 room)
{
    if (m_mounted) {
        const QByteArray filler = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const QByteArray block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        ::close(fd);
        return;
    }
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &g_sizeLimit);
    rlimit limit = g_sizeLimit;
    limit.rlim_cur = rlim_t(room);
    m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool SmallDisk::makeReadOnly()
{
    if (m_mounted)
        m_readOnly = ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                             MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    return m_readOnly;
}

void SmallDisk::release()
{
    if (m_readOnly) {
        ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV,
                nullptr);
        m_readOnly = false;
    }
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &g_sizeLimit);
        m_limited = false;
    }
    if (m_mounted)
        QFile::remove(QDir(m_folder).filePath(QStringLiteral(".filler")));
}

} // namespace vimsel::test
