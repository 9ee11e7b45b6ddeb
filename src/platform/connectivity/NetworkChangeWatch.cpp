/*
 * Blocks a thread until the kernel reports news about links, addresses, routes or the watched
 * files, or until wake() is called. The constructor opens a netlink socket, an inotify instance
 * and an eventfd; wait() polls all three, empties whichever of the first two has news and decides
 * whether it counts. News that does not count sends it back to poll. The descriptors are
 * non-blocking, which lets the two drain methods read until nothing is left.
 */
#include "platform/connectivity/NetworkChangeWatch.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

// Only what writes or replaces a file: the monitor's own reads (open,
// access, close without writing) must not wake it.
constexpr uint32_t fileChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ONLYDIR;

int openRouteSocket()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A wireless driver's scan and signal reports come as link messages that
// change no path.
bool onlyWirelessNews(const nlmsghdr* message)
{
    // The length is checked first because the attributes walked below start behind the ifinfomsg
    // header.
    if (message->nlmsg_type != RTM_NEWLINK || message->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
        return false;
    int length = int(IFLA_PAYLOAD(message));
    for (const rtattr* attribute = IFLA_RTA(static_cast<const ifinfomsg*>(NLMSG_DATA(message)));
         RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFLA_WIRELESS)
            return true;
    }
    return false;
}

} // namespace

NetworkChangeWatch::NetworkChangeWatch(QStringList files)
    : m_files(std::move(files))
    , m_netlink(openRouteSocket())
    , m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    watchFiles();
}

NetworkChangeWatch::~NetworkChangeWatch()
{
    for (int fd : {m_netlink, m_inotify, m_wake}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void NetworkChangeWatch::watchFiles()
{
    if (m_inotify < 0)
        return;
    for (const QString& file : m_files) {
        if (file.startsWith(QLatin1String("/proc/")))
            continue;
        // The folder is watched, not the file, so a file replaced by a rename is still noticed. If
        // /etc/resolv.conf links to /run/systemd/resolve/stub-resolv.conf, both folders are
        // watched and both file names enter m_names.
        const QFileInfo info(file);
        QList<QFileInfo> places{info};
        if (info.isSymLink())
            places.append(QFileInfo(info.canonicalFilePath()));
        for (const QFileInfo& place : places) {
            // A dangling link has no canonical path and so no name.
            if (place.fileName().isEmpty())
                continue;
            m_names.insert(QFile::encodeName(place.fileName()));
            // Watching a folder again keeps its watch.
            ::inotify_add_watch(m_inotify, QFile::encodeName(place.absolutePath()).constData(), fileChanges);
        }
    }
}

bool NetworkChangeWatch::wait()
{
    for (;;) {
        // A descriptor that could not be opened (-1) is left out by poll.
        pollfd fds[3] = {{m_wake, POLLIN, 0}, {m_netlink, POLLIN, 0}, {m_inotify, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Tested before the others so that stopping wins over pending changes. The eventfd is
        // never read, so it stays ready and later waits end here too.
        if (fds[0].revents)
            return false;
        // Both sources are emptied before returning, so changes that come together cause one
        // reread.
        bool changed = false;
        if (fds[1].revents)
            changed = drainNetlink() || changed;
        if (fds[2].revents)
            changed = drainInotify() || changed;
        if (changed)
            return true;
    }
}

void NetworkChangeWatch::wake()
{
    const uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
}

bool NetworkChangeWatch::drainNetlink()
{
    bool changed = false;
    alignas(nlmsghdr) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::recv(m_netlink, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Messages were dropped: something changed.
            if (errno == ENOBUFS) {
                // Reading goes on, as the error does not empty the queue.
                changed = true;
                continue;
            }
            return changed;
        }
        if (got == 0)
            return changed;
        int length = int(got);
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length)) {
            if (!onlyWirelessNews(message))
                changed = true;
        }
    }
}

bool NetworkChangeWatch::drainInotify()
{
    bool changed = false;
    // Renews the watches without counting as a change by itself.
    bool rewatch = false;
    alignas(inotify_event) char buffer[8 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // len includes the padding zeros: the 16-byte header and "resolv.conf" padded to 16
            // bytes make a step of 32.
            at += ssize_t(sizeof(inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW)
                changed = true;
            // A folder gone (or moved) is watched again where it is now.
            if (event->mask & IN_IGNORED)
                rewatch = true;
            // Names are compared without their folder, so the same name in another watched folder
            // counts too, at the cost of one more read.
            if (event->len && m_names.contains(QByteArray(event->name)))
                changed = true;
        }
    }
    // A link may point elsewhere now.
    if (changed || rewatch)
        watchFiles();
    return changed;
}

} // namespace vimsel::platform
