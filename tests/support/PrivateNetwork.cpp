#include "PrivateNetwork.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimsel::test {

namespace {

bool writeFile(const char* path, const QByteArray& text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

bool enterPrivateNetwork(QString* why, bool asRoot)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const QByteArray inside = asRoot ? QByteArray("0") : QByteArray::number(uid);
    if (::unshare(CLONE_NEWNET) != 0) {
        // Without the right to, in a user namespace of our own.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0
            || !writeFile("/proc/self/setgroups", "deny")
            || !writeFile("/proc/self/uid_map", inside + ' ' + QByteArray::number(uid) + " 1")
            || !writeFile("/proc/self/gid_map", (asRoot ? QByteArray("0") : QByteArray::number(gid)) + ' '
                                                    + QByteArray::number(gid) + " 1")) {
            *why = QStringLiteral("no network namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0
                    && (loopback.ifr_flags |= IFF_UP | IFF_RUNNING, ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!up)
        *why = QStringLiteral("the loopback device does not come up");
    return up;
}

} // namespace vimsel::test
