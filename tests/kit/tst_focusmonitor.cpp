#include "FakeFocusStatus.h"
#include "kit/FocusMonitor.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using Authorization = platform::FocusStatus::Authorization;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(platform::FocusStatus::Authorization)

namespace {

// A clock the test moves by hand.
struct ManualClock {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1000s;
    FocusMonitor::Clock function()
    {
        return [this] { return now; };
    }
};

} // namespace

class TestFocusMonitor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOnceWhileUndecided();
    void noRequestOnceDecided_data();
    void noRequestOnceDecided();
    void readingHoldsForThirtySeconds();
    void withoutAccessReadsNothing_data();
    void withoutAccessReadsNothing();
    void answerDropsTheCache();
    void processWideCalls();
};

void TestFocusMonitor::requestsOnceWhileUndecided()
{
    test::FakeFocusStatus status;
    FocusMonitor monitor(status);
    monitor.requestAuthorization();
    monitor.requestAuthorization();
    QCOMPARE(status.requests, 1);
}

void TestFocusMonitor::noRequestOnceDecided_data()
{
    QTest::addColumn<Authorization>("authorization");
    QTest::newRow("authorized") << Authorization::Authorized;
    QTest::newRow("denied") << Authorization::Denied;
    QTest::newRow("restricted") << Authorization::Restricted;
}

void TestFocusMonitor::noRequestOnceDecided()
{
    QFETCH(Authorization, authorization);
    test::FakeFocusStatus status;
    status.authorization = authorization;
    FocusMonitor monitor(status);
    monitor.requestAuthorization();
    QCOMPARE(status.requests, 0);
}

void TestFocusMonitor::readingHoldsForThirtySeconds()
{
    test::FakeFocusStatus status;
    status.authorization = Authorization::Authorized;
    status.focused = false;
    ManualClock clock;
    FocusMonitor monitor(status, clock.function());

    QCOMPARE(monitor.currentState(), std::optional<bool>(false));
    status.focused = true; // a Focus turns on
    clock.now += 29s;
    QCOMPARE(monitor.currentState(), std::optional<bool>(false));
    QCOMPARE(status.reads, 1);
    clock.now += 1s;
    QCOMPARE(monitor.currentState(), std::optional<bool>(true));
    QCOMPARE(status.reads, 2);

    // An empty answer is cached just the same.
    status.focused.reset();
    clock.now += 30s;
    QCOMPARE(monitor.currentState(), std::nullopt);
    status.focused = true;
    clock.now += 10s;
    QCOMPARE(monitor.currentState(), std::nullopt);
    QCOMPARE(status.reads, 3);
}

void TestFocusMonitor::withoutAccessReadsNothing_data()
{
    QTest::addColumn<Authorization>("authorization");
    QTest::newRow("not determined") << Authorization::NotDetermined;
    QTest::newRow("denied") << Authorization::Denied;
    QTest::newRow("restricted") << Authorization::Restricted;
}

void TestFocusMonitor::withoutAccessReadsNothing()
{
    QFETCH(Authorization, authorization);
    test::FakeFocusStatus status;
    status.authorization = authorization;
    status.focused = true;
    FocusMonitor monitor(status);
    QCOMPARE(monitor.currentState(), std::nullopt);
    QCOMPARE(status.reads, 0);
}

void TestFocusMonitor::answerDropsTheCache()
{
    test::FakeFocusStatus status;
    status.focused = true;
    ManualClock clock;
    FocusMonitor monitor(status, clock.function());
    QCOMPARE(monitor.currentState(), std::nullopt); // cached empty

    QSignalSpy answered(&monitor, &FocusMonitor::authorizationAnswered);
    monitor.requestAuthorization();
    clock.now += 2s;
    status.answer(Authorization::Authorized);
    // The cache goes on the main thread's next turn, not inside the answer.
    QCOMPARE(monitor.currentState(), std::nullopt);
    QVERIFY(answered.wait(10000));
    QCOMPARE(monitor.currentState(), std::optional<bool>(true));
    QCOMPARE(status.reads, 1);
}

void TestFocusMonitor::processWideCalls()
{
    installFocusMonitor(nullptr);
    requestFocusAuthorization();
    QCOMPARE(currentFocusState(), std::nullopt);

    test::FakeFocusStatus status;
    status.authorization = Authorization::Authorized;
    status.focused = true;
    {
        FocusMonitor monitor(status);
        installFocusMonitor(&monitor);
        QCOMPARE(currentFocusState(), std::optional<bool>(true));
    }
    // A monitor that is gone answers nothing.
    QCOMPARE(currentFocusState(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestFocusMonitor)
#include "tst_focusmonitor.moc"
