#pragma once

#include "platform/NetworkPathMonitor.h"

#include <QString>

#include <chrono>
#include <memory>

namespace vimsel::platform {

// The network path on Linux: the routing tables and resolver configuration,
// re-read on a worker thread, with the status taken from QNetworkInformation
// where a reachability backend loads. An update is delivered only when the
// path changes.
class LinuxNetworkPathMonitor final : public NetworkPathMonitor {
public:
    struct Sources {
        QString ipv4Routes = QStringLiteral("/proc/net/route");
        QString ipv6Routes = QStringLiteral("/proc/net/ipv6_route");
        QString resolvConf = QStringLiteral("/etc/resolv.conf");
        std::chrono::milliseconds interval{2000};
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
