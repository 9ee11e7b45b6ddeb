/*
 * Turns the text of the routing tables and the resolver file into a few flags, and those flags
 * plus the system's reachability into a NetworkPath. parse() runs each table through its reader,
 * which only ever sets flags, so one usable route is enough and the order of rows does not matter.
 * Rows that are too short or hold bad numbers are skipped. path() then lets a known reachability
 * decide the status and falls back on the routes when it is Unknown.
 */
#include "platform/connectivity/RouteSnapshot.h"

#include <QList>

namespace vimsel::platform {

namespace {

constexpr quint32 routeUp = 0x0001;
constexpr quint32 routeReject = 0x0200;
constexpr quint32 routeLocal = 0x80000000; // an address of this host

// Tabs and runs of spaces become one space first, as split() would otherwise return empty fields
// and shift the columns.
QList<QByteArray> fields(const QByteArray& line)
{
    return line.simplified().split(' ');
}

bool parseHex(const QByteArray& text, quint32& out)
{
    bool ok = false;
    out = text.toUInt(&ok, 16);
    return ok;
}

void readIpv4(const QByteArray& table, RouteSnapshot& snapshot)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
    const QList<QByteArray> lines = table.split('\n');
    // The first row holds the column names.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = fields(lines[i]);
        quint32 destination = 0, flags = 0, mask = 0;
        if (f.size() < 8 || !parseHex(f[1], destination) || !parseHex(f[3], flags)
            || !parseHex(f[7], mask))
            continue;
        if (f[0] == "lo" || !(flags & routeUp) || (flags & routeReject))
            continue;
        snapshot.ipv4 = true;
        if (destination == 0 && mask == 0)
            snapshot.defaultRoute = true;
    }
}

void readIpv6(const QByteArray& table, RouteSnapshot& snapshot)
{
    // dest prefix src prefix nexthop metric refcnt use flags iface
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> f = fields(line);
        quint32 prefix = 0, flags = 0;
        if (f.size() < 10 || f[0].size() != 32 || !parseHex(f[1], prefix) || !parseHex(f[8], flags))
            continue;
        if (f[9] == "lo" || !(flags & routeUp) || (flags & (routeReject | routeLocal)))
            continue;
        const QByteArray destination = f[0].toLower();
        if (prefix == 0) {
            snapshot.ipv6 = true;
            snapshot.defaultRoute = true;
            continue;
        }
        // The link-local range fe80::/10 fixes the first ten bits, so the third hex digit runs
        // from 8 to b.
        const bool linkLocal = destination.startsWith("fe8") || destination.startsWith("fe9")
            || destination.startsWith("fea") || destination.startsWith("feb");
        const bool multicast = destination.startsWith("ff");
        if (!linkLocal && !multicast)
            snapshot.ipv6 = true;
    }
}

bool hasNameServer(const QByteArray& conf)
{
    for (const QByteArray& line : conf.split('\n')) {
        const QList<QByteArray> f = fields(line);
        // A commented line such as "#nameserver" has another first field and does not count.
        if (f.size() >= 2 && f[0] == "nameserver")
            return true;
    }
    return false;
}

} // namespace

RouteSnapshot RouteSnapshot::parse(const std::optional<QByteArray>& ipv4Routes,
                                   const std::optional<QByteArray>& ipv6Routes,
                                   const std::optional<QByteArray>& resolvConf)
{
    RouteSnapshot snapshot;
    // One readable table is enough; the family of the other then stays false.
    snapshot.routesReadable = ipv4Routes.has_value() || ipv6Routes.has_value();
    if (ipv4Routes)
        readIpv4(*ipv4Routes, snapshot);
    if (ipv6Routes)
        readIpv6(*ipv6Routes, snapshot);
    // Without a resolv.conf the C library asks a server on this host.
    snapshot.dns = !resolvConf || hasNameServer(*resolvConf);
    return snapshot;
}

NetworkPath RouteSnapshot::path(QNetworkInformation::Reachability reachability) const
{
    using Reachability = QNetworkInformation::Reachability;
    NetworkPath path;
    path.supportsDNS = dns;
    path.supportsIPv4 = ipv4;
    path.supportsIPv6 = ipv6;
    path.hasGateway = defaultRoute;
    switch (reachability) {
    case Reachability::Online:
    case Reachability::Site: // a way out exists; whether it reaches far is not ours to judge
        path.status = NetworkPath::Status::Satisfied;
        break;
    case Reachability::Disconnected:
    case Reachability::Local:
        path.status = NetworkPath::Status::Unsatisfied;
        break;
    case Reachability::Unknown:
        if (!routesReadable)
            path.status = NetworkPath::Status::Unknown;
        else
            path.status = (ipv4 || ipv6) ? NetworkPath::Status::Satisfied
                                         : NetworkPath::Status::Unsatisfied;
        break;
    }
    // Reached with Online or Site only, since Unknown without tables stays Unknown above.
    // supportsIPv6 stays false here.
    if (!routesReadable && path.status == NetworkPath::Status::Satisfied) {
        // Tables hidden from us: trust the system's word for the details.
        path.supportsIPv4 = true;
        path.hasGateway = true;
    }
    return path;
}

} // namespace vimsel::platform
