/*
 * Checks how network state is worked out, from parsing up to live changes. Route tables and
 * resolver text go through RouteSnapshot::parse, and a snapshot joined with the system's
 * reachability gives a NetworkPath. The monitor is then run twice: on temporary files the test
 * rewrites, and on the kernel's routes in a private network changed with the ip command. Its
 * deliveries arrive on another thread and are gathered under a lock, so the tests wait for them
 * with a time limit. The private network has to be entered in main before any thread starts.
 */
#include "platform/connectivity/LinuxNetworkPathMonitor.h"
#include "platform/connectivity/RouteSnapshot.h"
#include "platform/ChildProcess.h"

#include "Prerequisite.h"
#include "PrivateNetwork.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <optional>
#include <vector>

#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::platform;
using Reachability = QNetworkInformation::Reachability;

// addColumn and QFETCH carry their values through Qt's meta-type system, so these types must be
// declared to it.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(QNetworkInformation::Reachability)
Q_DECLARE_METATYPE(vimsel::platform::NetworkPath::Status)

namespace {

const QByteArray ipv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const QByteArray ipv4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
const QByteArray ipv4Lan = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
const QByteArray ipv4LoopbackDefault = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
// Flag 0200 marks a reject route: the kernel refuses what matches it, so this default leads
// nowhere although it is up.
const QByteArray ipv4RejectDefault = "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n";

// Lays the fields out as the kernel's IPv6 route table does: destination, prefix length, source
// and its prefix length, next hop, metric, reference count, use count, flags, device. Prefix
// lengths are hex, so "40" is 64 bits and "80" is 128.
QByteArray ipv6Line(const char* destination, const char* prefix, const char* flags, const char* dev)
{
    return QByteArray(destination) + ' ' + prefix + " 00000000000000000000000000000000 00 "
        + "00000000000000000000000000000000 00000100 00000001 00000000 " + flags + "  " + dev + '\n';
}

// This line and the next three can stand in the table of a machine that reaches nothing over IPv6:
// link-local, multicast, its own address and a rejected default. Together they must not count as
// IPv6.
const QByteArray ipv6LinkLocal = ipv6Line("fe800000000000000000000000000000", "40", "00000001", "eth0");
const QByteArray ipv6Multicast = ipv6Line("ff000000000000000000000000000000", "08", "00000001", "eth0");
// The top bit of the flags marks a local route, one to the machine's own address, so a
// global-looking destination alone proves no reach.
const QByteArray ipv6OwnAddress = ipv6Line("fd000000000000000000000000000002", "80", "80200001", "eth0");
const QByteArray ipv6Unreachable = ipv6Line("00000000000000000000000000000000", "00", "00200200", "lo");
const QByteArray ipv6Global = ipv6Line("20010db8000000000000000000000000", "40", "00000001", "eth0");
const QByteArray ipv6Default = ipv6Line("00000000000000000000000000000000", "00", "00000003", "eth0");

const QByteArray resolver = "# written by the network\nsearch lan\nnameserver 192.0.2.53\n";

// Why there is no private network; empty when there is one. main sets it before the tests run.
QString g_noPrivateNetwork;

// The paths a monitor delivers, from its thread.
class Updates {
public:
    // The returned function keeps a pointer to this object, so an Updates must outlive the monitor
    // it is given to. The tests declare it first for that reason.
    LinuxNetworkPathMonitor::UpdateHandler handler()
    {
        return [this](const NetworkPath& path) {
            std::lock_guard lock(m_mutex);
            m_paths.push_back(path);
        };
    }
    size_t size()
    {
        std::lock_guard lock(m_mutex);
        return m_paths.size();
    }
    // Hands out a copy made under the lock, as the vector may grow at any moment. Before the first
    // delivery it is a default NetworkPath, so wait on size() where that could be mistaken for
    // news.
    NetworkPath last()
    {
        std::lock_guard lock(m_mutex);
        return m_paths.empty() ? NetworkPath{} : m_paths.back();
    }

private:
    std::mutex m_mutex;
    std::vector<NetworkPath> m_paths;
};

// The opens of files in a folder and its subfolders, as inotify reports them.
class FileOpens {
public:
    // The descriptor does not block, so take() can empty the queue and return.
    explicit FileOpens(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // An inotify watch does not reach into subfolders, so each gets its own. Folders made
        // after this point are not watched.
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
        while (folders.hasNext())
            inotify_add_watch(m_fd, QFile::encodeName(folders.next()).constData(), IN_OPEN);
    }
    ~FileOpens() { close(m_fd); }
    // The opens since the last call.
    int take()
    {
        int opens = 0;
        // The bytes are read as inotify_event, so the buffer needs that type's alignment. It also
        // has room for an event with the longest file name.
        alignas(inotify_event) char buffer[4096];
        // An empty queue makes read fail at once, which ends the loop. A read returns whole
        // events, never part of one.
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            // Events vary in length: a fixed head, then len bytes of padded name. With a head of
            // 16 bytes and a len of 16, the next event starts 32 bytes on.
            for (ssize_t at = 0; at < got; ++opens)
                at += ssize_t(sizeof(inotify_event)) + reinterpret_cast<const inotify_event*>(buffer + at)->len;
        }
        return opens;
    }

private:
    int m_fd;
};

// Runs ip with the arguments; true when it succeeded.
bool ip(const QStringList& arguments)
{
    QProcess process;
    ChildProcess::prepare(process);
    // What ip prints goes straight to the test's own output, where it explains a failure that is
    // otherwise just false.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("ip"), arguments);
    // A program that cannot start, overruns 30 seconds, crashes or exits with another code than
    // zero gives false in each case.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestNetworkPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routeTables_data();
    void routeTables();
    void statusFromReachability_data();
    void statusFromReachability();
    void monitorReportsChanges();
    void followsTheKernelsRoutes();
};

void TestNetworkPath::routeTables_data()
{
    QTest::addColumn<std::optional<QByteArray>>("ipv4");
    QTest::addColumn<std::optional<QByteArray>>("ipv6");
    QTest::addColumn<std::optional<QByteArray>>("resolv");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("hasIpv4");
    QTest::addColumn<bool>("hasIpv6");
    QTest::addColumn<bool>("defaultRoute");
    QTest::addColumn<bool>("dns");

    // No value stands for a file that could not be read. That differs from a table with nothing
    // but its header, which was read and holds no routes.
    const std::optional<QByteArray> none;
    const std::optional<QByteArray> emptyIpv4 = ipv4Header;
    const std::optional<QByteArray> quietIpv6 = ipv6LinkLocal + ipv6Multicast + ipv6OwnAddress + ipv6Unreachable;

    QTest::newRow("IPv4 with default route")
        << std::optional(ipv4Header + ipv4Default + ipv4Lan) << quietIpv6 << std::optional(resolver)
        << true << true << false << true << true;
    QTest::newRow("LAN only") << std::optional(ipv4Header + ipv4Lan) << quietIpv6 << std::optional(resolver)
                              << true << true << false << false << true;
    // Both lines have a default destination, yet neither sets the IPv4 or the default flag: one is
    // on the loopback device, the other rejects.
    QTest::newRow("loopback and rejected defaults do not count")
        << std::optional(ipv4Header + ipv4LoopbackDefault + ipv4RejectDefault) << quietIpv6
        << std::optional(resolver) << true << false << false << false << true;
    // The useful lines follow the four that do not count, so parsing must go on past them.
    QTest::newRow("IPv6 only") << emptyIpv4 << std::optional(quietIpv6.value() + ipv6Global + ipv6Default)
                               << std::optional(resolver) << true << false << true << true << true;
    QTest::newRow("IPv6 route without default") << emptyIpv4 << std::optional(ipv6Global)
                                                << std::optional(resolver) << true << false << true << false << true;
    // The IPv6 table is missing here, yet the routes count as readable: one table is enough. A
    // resolver file whose name server is commented out gives no DNS.
    QTest::newRow("no name server") << std::optional(ipv4Header + ipv4Default) << none
                                    << std::optional(QByteArray("search lan\n# nameserver 1.1.1.1\n"))
                                    << true << true << false << true << false;
    // A missing resolver file is not the same as one without a name server: the C library's
    // resolver then asks a server on the local machine, so DNS counts as present.
    QTest::newRow("no resolv.conf uses the local server")
        << std::optional(ipv4Header + ipv4Default) << none << none << true << true << false << true << true;
    QTest::newRow("tables unreadable") << none << none << std::optional(resolver)
                                       << false << false << false << false << true;
    // Malformed lines are passed over without making the table unreadable, even before the header
    // or where a line breaks off after its second field.
    QTest::newRow("garbage lines") << std::optional(QByteArray("\n\nzz zz\n") + ipv4Header + "eth0 XYZ\n")
                                   << std::optional(QByteArray("short line\n")) << std::optional(resolver)
                                   << true << false << false << false << true;
}

void TestNetworkPath::routeTables()
{
    QFETCH(std::optional<QByteArray>, ipv4);
    QFETCH(std::optional<QByteArray>, ipv6);
    QFETCH(std::optional<QByteArray>, resolv);
    QFETCH(bool, readable);
    QFETCH(bool, hasIpv4);
    QFETCH(bool, hasIpv6);
    QFETCH(bool, defaultRoute);
    QFETCH(bool, dns);

    const RouteSnapshot snapshot = RouteSnapshot::parse(ipv4, ipv6, resolv);
    QCOMPARE(snapshot.routesReadable, readable);
    QCOMPARE(snapshot.ipv4, hasIpv4);
    QCOMPARE(snapshot.ipv6, hasIpv6);
    QCOMPARE(snapshot.defaultRoute, defaultRoute);
    QCOMPARE(snapshot.dns, dns);
}

void TestNetworkPath::statusFromReachability_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("routes");
    QTest::addColumn<Reachability>("reachability");
    QTest::addColumn<NetworkPath::Status>("status");
    QTest::addColumn<bool>("gateway");

    using S = NetworkPath::Status;
    QTest::newRow("routes decide when the system does not say") << true << true << Reachability::Unknown << S::Satisfied << true;
    QTest::newRow("no routes") << true << false << Reachability::Unknown << S::Unsatisfied << false;
    QTest::newRow("nothing known") << false << false << Reachability::Unknown << S::Unknown << false;
    // The system's word overrides the routes for the status but not for the gateway, which still
    // comes from the table.
    QTest::newRow("system disconnected") << true << true << Reachability::Disconnected << S::Unsatisfied << true;
    QTest::newRow("system local only") << true << true << Reachability::Local << S::Unsatisfied << true;
    QTest::newRow("system online") << true << true << Reachability::Online << S::Satisfied << true;
    QTest::newRow("site reach keeps the route") << true << true << Reachability::Site << S::Satisfied << true;
    // With no table to look at, being online is taken as proof of a gateway. The row above with
    // nothing known has the same snapshot and gets none.
    QTest::newRow("online with hidden tables") << false << false << Reachability::Online << S::Satisfied << true;
}

void TestNetworkPath::statusFromReachability()
{
    QFETCH(bool, readable);
    QFETCH(bool, routes);
    QFETCH(Reachability, reachability);
    QFETCH(NetworkPath::Status, status);
    QFETCH(bool, gateway);

    RouteSnapshot snapshot;
    snapshot.routesReadable = readable;
    // One column drives both the address family and the default route. DNS is fixed at true, to
    // show that no reachability value takes it away.
    snapshot.ipv4 = routes;
    snapshot.defaultRoute = routes;
    snapshot.dns = true;
    const NetworkPath path = snapshot.path(reachability);
    QCOMPARE(path.status, status);
    QCOMPARE(path.hasGateway, gateway);
    QVERIFY(path.supportsDNS);
}

void TestNetworkPath::monitorReportsChanges()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("etc")) && QDir(dir.path()).mkpath(QStringLiteral("run")));
    // QVERIFY inside a lambda leaves the lambda alone: the failure is recorded, but the test
    // itself runs on.
    auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    // As resolvers do: a new file renamed over the old one.
    auto replace = [&](const QString& name, const QByteArray& content) {
        write(name + QStringLiteral(".new"), content);
        QVERIFY(::rename(QFile::encodeName(dir.filePath(name + QStringLiteral(".new"))).constData(),
                         QFile::encodeName(dir.filePath(name)).constData()) == 0);
    };
    write("route", ipv4Header + ipv4Default);
    write("ipv6_route", ipv6LinkLocal);
    // A link to the resolver's own file, as with a local resolver service.
    write("run/resolv.conf", resolver);
    QVERIFY(QFile::link(dir.filePath("run/resolv.conf"), dir.filePath("etc/resolv.conf")));

    LinuxNetworkPathMonitor::Sources sources;
    sources.ipv4Routes = dir.filePath("route");
    sources.ipv6Routes = dir.filePath("ipv6_route");
    sources.resolvConf = dir.filePath("etc/resolv.conf");
    // Keeps the real network state of the machine out of the result, which then rests on the three
    // files.
    sources.systemReachability = false;

    Updates updates;
    FileOpens opens(dir.path());
    {
        LinuxNetworkPathMonitor monitor(sources);
        // Asked before start(), so the first path must come from reading the files directly and
        // not from a delivery.
        const NetworkPath initial = monitor.currentPath();
        QCOMPARE(initial.status, NetworkPath::Status::Satisfied);
        QVERIFY(initial.hasGateway && initial.supportsIPv4 && initial.supportsDNS);
        monitor.setUpdateHandler(updates.handler());
        monitor.start();

        write("route", ipv4Header);
        // The counts are exact. start() may not report the path already known, and a rewrite,
        // which truncates the file before filling it, must end in one delivery.
        QTRY_COMPARE_WITH_TIMEOUT(updates.size(), size_t(1), 10000);
        QCOMPARE(updates.last().status, NetworkPath::Status::Unsatisfied);
        write("route", ipv4Header + ipv4Default);
        QTRY_COMPARE_WITH_TIMEOUT(updates.size(), size_t(2), 10000);
        // Compares the whole path, so the return of the route has to restore each compared field
        // and not just the status.
        QCOMPARE(updates.last(), initial);

        // The file behind the link is replaced while the link in etc stays untouched, so the
        // monitor has to follow the link to the folder where the change happens.
        replace("run/resolv.conf", "search lan\n");
        QTRY_COMPARE_WITH_TIMEOUT(updates.size(), size_t(3), 10000);
        QVERIFY(!updates.last().supportsDNS);

        // Left alone, it reads nothing and reports nothing: longer than
        // the 2 s at which the tables were once read again.
        opens.take();
        QTest::qWait(2500);
        QCOMPARE(opens.take(), 0);
        QCOMPARE(updates.size(), size_t(3));
    }
    // Destroyed: no further deliveries, threads joined.
    write("route", ipv4Header);
    QTest::qWait(100);
    QCOMPARE(updates.size(), size_t(3));
}

void TestNetworkPath::followsTheKernelsRoutes()
{
    // The commands below change links and routes, so without a private network the test must end
    // before the first of them.
    if (!g_noPrivateNetwork.isEmpty())
        VIMSEL_MISSING_PREREQUISITE(g_noPrivateNetwork.toUtf8());
    QTemporaryDir dir;
    QFile resolv(dir.filePath("resolv.conf"));
    QVERIFY(resolv.open(QIODevice::WriteOnly) && resolv.write(resolver) > 0);
    resolv.close();
    LinuxNetworkPathMonitor::Sources sources;
    // The two route sources keep their defaults here; only the resolver file is the test's own.
    sources.resolvConf = resolv.fileName();
    sources.systemReachability = false;

    Updates updates;
    LinuxNetworkPathMonitor monitor(sources);
    // Only the loopback device is up here.
    QCOMPARE(monitor.currentPath().status, NetworkPath::Status::Unsatisfied);
    monitor.setUpdateHandler(updates.handler());
    monitor.start();

    if (!ip({"link", "add", "vn0", "type", "veth", "peer", "name", "vn1"}))
        VIMSEL_MISSING_PREREQUISITE("no veth links in the private network");
    QVERIFY(ip({"address", "add", "192.0.2.2/24", "dev", "vn0"}));
    // One end of a veth pair has a carrier only while the other end is up, so both must be raised
    // before vn0 can carry traffic.
    QVERIFY(ip({"link", "set", "vn1", "up"}));
    QVERIFY(ip({"link", "set", "vn0", "up"}));
    QTRY_VERIFY_WITH_TIMEOUT(updates.size() > 0 && updates.last().status == NetworkPath::Status::Satisfied, 10000);
    QVERIFY(updates.last().supportsIPv4 && !updates.last().hasGateway);

    QVERIFY(ip({"route", "add", "default", "via", "192.0.2.1"}));
    QTRY_VERIFY_WITH_TIMEOUT(updates.last().hasGateway, 10000);
    QVERIFY(ip({"route", "del", "default"}));
    QTRY_VERIFY_WITH_TIMEOUT(!updates.last().hasGateway, 10000);
    // Removing one end removes its peer, and the address and routes go with the device, which
    // leaves the network as it was at the start.
    QVERIFY(ip({"link", "del", "vn0"}));
    QTRY_COMPARE_WITH_TIMEOUT(updates.last().status, NetworkPath::Status::Unsatisfied, 10000);
}

// Written out in place of the QTest macro, because the private network has to come before the
// application object. A failure that gives no reason gets a stock one, so an empty string can
// stand for success.
int main(int argc, char** argv)
{
    // Before any thread: links and routes of the test's own.
    if (!test::enterPrivateNetwork(&g_noPrivateNetwork, true) && g_noPrivateNetwork.isEmpty())
        g_noPrivateNetwork = QStringLiteral("no private network");
    QCoreApplication app(argc, argv);
    TestNetworkPath test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_networkpath.moc"
