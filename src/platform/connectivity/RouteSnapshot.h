#pragma once

#include "platform/NetworkPath.h"

#include <QByteArray>
#include <QNetworkInformation>

#include <optional>

namespace vimsel::platform {

// The routing tables and resolver configuration of the network namespace,
// as read from /proc/net/route, /proc/net/ipv6_route and /etc/resolv.conf.
struct RouteSnapshot {
    bool routesReadable = false;
    bool ipv4 = false;          // an IPv4 route on a real (non-loopback) link
    bool ipv6 = false;          // an IPv6 route beyond link-local, multicast and own addresses
    bool defaultRoute = false;  // a way out: a default route of either family
    bool dns = false;           // a name server is configured

    bool operator==(const RouteSnapshot&) const = default;

    // Missing contents (std::nullopt) mean the file could not be read.
    static RouteSnapshot parse(const std::optional<QByteArray>& ipv4Routes,
                               const std::optional<QByteArray>& ipv6Routes,
                               const std::optional<QByteArray>& resolvConf);

    // The path these tables give, with the system's reachability (where a
    // backend reports one) deciding the status.
    NetworkPath path(QNetworkInformation::Reachability reachability) const;
};

} // namespace vimsel::platform
