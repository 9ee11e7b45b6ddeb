#pragma once

#include "platform/NetworkPathMonitor.h"

#include <QString>

#include <memory>

namespace vimsel::platform {

// The network path on Linux: the routing tables and resolver configuration,
// read again on a worker thread whenever the kernel reports a change of
// links, addresses or routes (rtnetlink) or a source file changes
// (inotify), with the status taken from QNetworkInformation where a
// reachability backend loads. Nothing is read on a timer; an update is
// delivered only when the path changes.
class LinuxNetworkPathMonitor final : public NetworkPathMonitor {
public:
    struct Sources {
        QString ipv4Routes = QStringLiteral("/proc/net/route");
        QString ipv6Routes = QStringLiteral("/proc/net/ipv6_route");
        QString resolvConf = QStringLiteral("/etc/resolv.conf");
        bool systemReachability = true;
    };

    LinuxNetworkPathMonitor();
    explicit LinuxNetworkPathMonitor(Sources sources);
    ~LinuxNetworkPathMonitor() override;

    NetworkPath currentPath() override;
    void setUpdateHandler(UpdateHandler handler) override;
    void start() override;

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

} // namespace vimsel::platform
