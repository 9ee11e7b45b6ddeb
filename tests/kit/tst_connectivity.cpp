#include "FakeNetworkPathMonitor.h"
#include "kit/Connectivity.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace vimsel;
using platform::NetworkPath;
using Status = NetworkPath::Status;

Q_DECLARE_METATYPE(NetworkPath::Status)

namespace {

NetworkPath onlinePath()
{
    return {Status::Satisfied, true, true, false, true};
}

NetworkPath offlinePath()
{
    return {Status::Unsatisfied, false, false, false, false};
}

} // namespace

class TestConnectivity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usablePath_data();
    void usablePath();
    void firstStartTakesTheCurrentPath();
    void startsOnceFromManyThreads();
    void updateDuringStartIsNotOverwritten();
    void followsDropAndRecovery();
    void sharedStateUsesTheInstalledMonitor();
};

void TestConnectivity::usablePath_data()
{
    QTest::addColumn<NetworkPath::Status>("status");
    QTest::addColumn<bool>("dns");
    QTest::addColumn<bool>("ipv4");
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<bool>("gateway");
    QTest::addColumn<bool>("online");

    QTest::newRow("all present") << Status::Satisfied << true << true << true << true << true;
    QTest::newRow("IPv4 only") << Status::Satisfied << true << true << false << true << true;
    QTest::newRow("IPv6 only") << Status::Satisfied << true << false << true << true << true;
    QTest::newRow("no gateway") << Status::Satisfied << true << true << true << false << false;
    QTest::newRow("DNS, neither family") << Status::Satisfied << true << false << false << true << false;
    QTest::newRow("no DNS") << Status::Satisfied << false << true << true << true << false;
    QTest::newRow("unsatisfied") << Status::Unsatisfied << true << true << true << true << false;
    QTest::newRow("requires connection") << Status::RequiresConnection << true << true << true << true << false;
    QTest::newRow("unknown counts as online") << Status::Unknown << false << false << false << false << true;
}

void TestConnectivity::usablePath()
{
    QFETCH(NetworkPath::Status, status);
    QFETCH(bool, dns);
    QFETCH(bool, ipv4);
    QFETCH(bool, ipv6);
    QFETCH(bool, gateway);
    QFETCH(bool, online);
    QCOMPARE(Connectivity::isUsable({status, dns, ipv4, ipv6, gateway}), online);
}

void TestConnectivity::firstStartTakesTheCurrentPath()
{
    auto owned = std::make_unique<test::FakeNetworkPathMonitor>(onlinePath());
    test::FakeNetworkPathMonitor* monitor = owned.get();
    Connectivity::State state(std::move(owned));
    QVERIFY(!state.online());
    QCOMPARE(monitor->starts.load(), 0);

    state.start();
    QVERIFY(state.online());
    QCOMPARE(monitor->starts.load(), 1);

    // Later calls change nothing, even when the path moved meanwhile.
    monitor->setCurrent(offlinePath());
    state.start();
    QVERIFY(state.online());
}

void TestConnectivity::startsOnceFromManyThreads()
{
    auto owned = std::make_unique<test::FakeNetworkPathMonitor>(onlinePath());
    test::FakeNetworkPathMonitor* monitor = owned.get();
    Connectivity::State state(std::move(owned));

    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back(QThread::create([&state] {
            for (int i = 0; i < 200; ++i) {
                state.start();
                (void)state.online();
            }
        }));
    }
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));

    QCOMPARE(monitor->starts.load(), 1);
    QCOMPARE(monitor->handlersSet.load(), 1);
    QVERIFY(state.online());
}

void TestConnectivity::updateDuringStartIsNotOverwritten()
{
    auto owned = std::make_unique<test::FakeNetworkPathMonitor>(offlinePath());
    // The first update arrives while start() still holds the lock.
    owned->onStart = [](test::FakeNetworkPathMonitor& monitor) { monitor.push(onlinePath()); };
    Connectivity::State state(std::move(owned));
    state.start();
    state.waitForUpdates();
    QVERIFY(state.online());
}

void TestConnectivity::followsDropAndRecovery()
{
    auto owned = std::make_unique<test::FakeNetworkPathMonitor>(onlinePath());
    test::FakeNetworkPathMonitor* monitor = owned.get();
    Connectivity::State state(std::move(owned));
    state.start();
    QVERIFY(state.online());

    monitor->push(offlinePath());
    state.waitForUpdates();
    QVERIFY(!state.online());

    NetworkPath noGateway = onlinePath();
    noGateway.hasGateway = false;
    monitor->push(noGateway);
    state.waitForUpdates();
    QVERIFY(!state.online());

    monitor->push({Status::Satisfied, true, false, true, true});
    state.waitForUpdates();
    QVERIFY(state.online());
}

void TestConnectivity::sharedStateUsesTheInstalledMonitor()
{
    auto owned = std::make_unique<test::FakeNetworkPathMonitor>(onlinePath());
    test::FakeNetworkPathMonitor* monitor = owned.get();
    QVERIFY(Connectivity::install(std::move(owned)));
    QVERIFY(!Connectivity::install(std::make_unique<test::FakeNetworkPathMonitor>()));

    QVERIFY(Connectivity::isOnline());
    QCOMPARE(monitor->starts.load(), 1);
    monitor->push(offlinePath());
    QTRY_VERIFY_WITH_TIMEOUT(!Connectivity::isOnline(), 10000);
    QCOMPARE(monitor->starts.load(), 1);
}

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
