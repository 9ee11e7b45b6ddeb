#include "kit/TimeLimit.h"

#include "kit/BootClockTimer.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>
#include <stdexcept>

using namespace vimsel;
using namespace std::chrono_literals;

namespace {

// Everything one race leaves behind, shared with the work and the handler,
// which may outlive the test function.
struct Race {
    int resumes = 0;
    std::optional<int> value;
    QString error;
    int handlerRuns = 0;
    bool handlerOnMainThread = false;
    bool workEnded = false;
    QThread* callerThread = nullptr;
    QStringList order;
};

// workMs < 0: work that never ends (it sleeps for an hour and ignores the
// stop request).
QCoro::Task<> drive(std::shared_ptr<Race> race, double limit, int workMs, bool throws)
{
    // Named first: GCC 12 destroys a lambda written inside co_await twice.
    std::function<void()> onTimeout = [race] {
        ++race->handlerRuns;
        race->handlerOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        race->order << "handler";
    };
    auto work = [race, workMs, throws](std::stop_token token) -> QCoro::Task<int> {
        std::stop_callback onStop(token, [race] { race->order << "stop"; });
        if (workMs < 0)
            co_await QCoro::sleepFor(1h);
        else if (workMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(workMs));
        race->workEnded = true;
        if (throws)
            throw std::runtime_error("boom");
        co_return 42;
    };
    try {
        race->value = co_await raceTimeout(limit, onTimeout, work);
    } catch (const TimeoutError& timeout) {
        race->error = "timeout: " + timeout.description();
    } catch (const std::exception& error) {
        race->error = QString::fromUtf8(error.what());
    }
    ++race->resumes;
    race->callerThread = QThread::currentThread();
    race->order << "caller";
}

QCoro::Task<> driveVoid(std::shared_ptr<Race> race, double limit, int workMs)
{
    auto work = [race, workMs]() -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(workMs));
        race->workEnded = true;
    };
    try {
        co_await raceTimeout(limit, {}, work);
        race->value = 0;
    } catch (const TimeoutError&) {
        race->error = "timeout";
    }
    ++race->resumes;
}

// The work ends with an event queued on the caller's thread.
QCoro::Task<> driveAtHome(std::shared_ptr<Race> race)
{
    std::function<void()> onTimeout;
    auto work = [race]() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(10ms);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [race] { race->order << "queued"; }, Qt::QueuedConnection);
        co_return 42;
    };
    race->value = co_await raceTimeout(10, onTimeout, work);
    race->order << "caller";
}

} // namespace

class TestTimeLimit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcome_data();
    void outcome();
    void callerOnAnotherThread();
    void callerGoesOnAtOnceAtHome();
    void workWithoutResult_data();
    void workWithoutResult();
    void timeoutErrorText();
    void bootClockTimer();
};

void TestTimeLimit::outcome_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("workMs");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("error"); // empty: the value 42
    QTest::addColumn<QStringList>("order");

    const QStringList won{"caller"};
    const QStringList lost{"caller", "handler", "stop"};
    QTest::newRow("value before the limit") << 0.5 << 30 << false << "" << won;
    QTest::newRow("value at once") << 0.5 << 0 << false << "" << won;
    QTest::newRow("error before the limit") << 0.5 << 30 << true << "boom" << won;
    QTest::newRow("value just after the limit") << 0.1 << 400 << false << "timeout: Timed out." << lost;
    QTest::newRow("error after the limit") << 0.1 << 400 << true << "timeout: Timed out." << lost;
    QTest::newRow("never ends") << 0.1 << -1 << false << "timeout: Timed out." << lost;
    QTest::newRow("limit not a number") << double(NAN) << 400 << false << "timeout: Timed out." << lost;
    QTest::newRow("negative limit") << -3.0 << 400 << false << "timeout: Timed out." << lost;
}

void TestTimeLimit::outcome()
{
    QFETCH(double, limit);
    QFETCH(int, workMs);
    QFETCH(bool, throws);
    QFETCH(QString, error);
    QFETCH(QStringList, order);

    auto race = std::make_shared<Race>();
    drive(race, limit, workMs, throws);
    QTRY_COMPARE_WITH_TIMEOUT(race->resumes, 1, 10000);
    if (error.isEmpty())
        QCOMPARE(race->value, std::optional<int>(42));
    else
        QCOMPARE(race->error, error);
    QCOMPARE(race->callerThread, QThread::currentThread());

    // Let both sides run out: the work (when it ends) and the timer.
    if (workMs >= 0)
        QTRY_VERIFY_WITH_TIMEOUT(race->workEnded, 10000);
    QTest::qWait(int((std::isfinite(limit) ? std::max(limit, 0.0) : 0.0) * 1000) + 200);
    QCOMPARE(race->resumes, 1);
    QCOMPARE(race->order, order);
    if (order.contains("handler"))
        QVERIFY(race->handlerOnMainThread);
    QCOMPARE(race->workEnded, workMs >= 0);
}

void TestTimeLimit::callerOnAnotherThread()
{
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();

    auto race = std::make_shared<Race>();
    QMetaObject::invokeMethod(&context, [race] { drive(race, 0.1, 400, false); });
    QTRY_COMPARE_WITH_TIMEOUT(race->resumes, 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(race->order.contains("stop"), 10000);
    QCOMPARE(race->error, QString("timeout: Timed out."));
    QCOMPARE(race->callerThread, &thread);
    QCOMPARE(race->handlerRuns, 1);
    QVERIFY(race->handlerOnMainThread);

    QTRY_VERIFY_WITH_TIMEOUT(race->workEnded, 10000);
    QCOMPARE(race->resumes, 1);
    thread.quit();
    QVERIFY(thread.wait(10000));
}

void TestTimeLimit::callerGoesOnAtOnceAtHome()
{
    // Work that ends on the caller's own thread with an event already
    // queued there: the caller goes on before that event, not behind it.
    auto race = std::make_shared<Race>();
    driveAtHome(race);
    QTRY_COMPARE_WITH_TIMEOUT(race->order.size(), 2, 10000);
    QCOMPARE(race->order, QStringList({"caller", "queued"}));
    QCOMPARE(race->value, std::optional<int>(42));
}

void TestTimeLimit::workWithoutResult_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("workMs");
    QTest::addColumn<bool>("timesOut");

    QTest::newRow("ends in time") << 0.5 << 20 << false;
    QTest::newRow("ends too late") << 0.05 << 300 << true;
}

void TestTimeLimit::workWithoutResult()
{
    QFETCH(double, limit);
    QFETCH(int, workMs);
    QFETCH(bool, timesOut);

    auto race = std::make_shared<Race>();
    driveVoid(race, limit, workMs);
    QTRY_COMPARE_WITH_TIMEOUT(race->resumes, 1, 10000);
    QCOMPARE(race->error.isEmpty(), !timesOut);
    QTRY_VERIFY_WITH_TIMEOUT(race->workEnded, 10000);
    QTest::qWait(int(limit * 1000) + 200);
    QCOMPARE(race->resumes, 1);
}

void TestTimeLimit::timeoutErrorText()
{
    const TimeoutError error;
    QCOMPARE(error.description(), QString("Timed out."));
    QCOMPARE(QString::fromUtf8(error.what()), QString("Timed out."));
}

// The deadline's clock: fires once after its delay on CLOCK_BOOTTIME; a
// restart replaces the pending delay and stop cancels it.
void TestTimeLimit::bootClockTimer()
{
    BootClockTimer timer;
    QSignalSpy fired(&timer, &BootClockTimer::timeout);
    const auto began = BootClockTimer::now();
    timer.start(5000ms);
    timer.start(100ms);
    QVERIFY(timer.isActive());
    QVERIFY(fired.wait(10000));
    QVERIFY(BootClockTimer::now() - began >= 100ms);
    QVERIFY(!timer.isActive());
    timer.start(50ms);
    timer.stop();
    QVERIFY(!fired.wait(300));
    QCOMPARE(fired.size(), 1);

    const auto slept = BootClockTimer::now();
    QCoro::waitFor(sleepOnBootClock(80ms));
    QVERIFY(BootClockTimer::now() - slept >= 80ms);
}

QTEST_GUILESS_MAIN(TestTimeLimit)
#include "tst_timelimit.moc"
