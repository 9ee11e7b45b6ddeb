/*
 * Exercises MicrophoneEngine::onOwnThread, which runs a blocking step on another thread under a
 * time limit, with sleeps and a mutex instead of sound calls, so no sound server is needed. The
 * caller gets the step's value or error, a timeout or a cancellation; a success that comes after
 * the caller has left goes to a separate handler. Log lines are read through m_log, which hands
 * out each line once, so a test that compares the whole list depends on earlier tests having taken
 * theirs. The last tests check log and error texts.
 */
#include "LogTail.h"
#include "AwaitTask.h"
#include "TempDataFolder.h"
#include "speech/MicrophoneEngine.h"
#include "speech/TranscriberError.h"
#include "store/DiagnosticLog.h"

#include <QTest>

#include <optional>
#include <QThread>

#include <atomic>
#include <mutex>

using namespace vimsel;
using namespace std::chrono_literals;

namespace {

// Gives "type: description" for an exception and an empty string for success, whose value is
// dropped. typeid on the reference names the type actually thrown, so a wrong class with the right
// text still fails.
template <class T>
QString failureOf(QCoro::Task<T>&& task)
{
    try {
        test::awaitTask(std::move(task));
    } catch (const std::exception& error) {
        return QString::fromUtf8(typeid(error).name()) + ": " + errorDescription(error);
    }
    return {};
}

// The type name depends on the compiler and so comes from typeid, while the message is spelled out
// to pin its wording.
QString timeoutText()
{
    return QString::fromUtf8(typeid(MicrophoneEngine::Timeout).name())
        + ": The microphone didn't answer in time. Try again; if it keeps happening, quit and reopen Vimsel.";
}

} // namespace

class TestMicrophoneEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void workWithinTheLimitReturnsItsValue();
    void lateSuccessIsHandedOver();
    void lateFailureLeavesNoTrace();
    void workErrorReachesTheCaller();
    void cancelledBeforeTheStepGivesCancellationAtOnce();
    void stepsRunOnNamedBoundedThreads();
    void hungStepsDoNotBlockTheNextStep();
    void slowStepLog_data();
    void slowStepLog();
    void limitText_data();
    void limitText();
    void descriptions_data();
    void descriptions();

private:
    // The log tail below is destroyed first and the folder last, the reverse of their order here.
    std::unique_ptr<test::TempDataFolder> m_folder;
    // Made once the test folder is in place, which the shared log then keeps.
    std::optional<test::LogTail> m_log;
};

void TestMicrophoneEngine::initTestCase()
{
    m_folder = std::make_unique<test::TempDataFolder>();
    diagnosticLog("test: begin");
    m_log.emplace();
}

void TestMicrophoneEngine::workWithinTheLimitReturnsItsValue()
{
    std::atomic<int> late{0};
    // The step takes 0.5 s of its 1 s limit. The wait below goes on to about 1.3 s, so the limit
    // passes after the value was delivered; neither a late hand-over nor a give-up line may
    // follow.
    auto task = MicrophoneEngine::onOwnThread<int>(
        "open", 1.0, [] { QThread::msleep(500); return 7; }, [&late](int) { ++late; });
    QCOMPARE(test::awaitTask(std::move(task)), 7);
    QTest::qWait(800); // the timer fires and changes nothing
    QCOMPARE(late.load(), 0);
    QCOMPARE(m_log->takeNew(), QStringList());
}

void TestMicrophoneEngine::lateSuccessIsHandedOver()
{
    std::atomic<int> late{0};
    QElapsedTimer clock;
    clock.start();
    auto task = MicrophoneEngine::onOwnThread<int>(
        "open", 0.3, [] { QThread::msleep(900); return 5; }, [&late](int value) { late = value; });
    QCOMPARE(failureOf(std::move(task)), timeoutText());
    // The step sleeps 900 ms, so returning earlier shows that the caller left at its limit and did
    // not wait for the thread.
    QVERIFY(clock.elapsed() < 850);
    QCOMPARE(m_log->takeNew(), QStringList{"microphone: open gave up after 0.3 s"});
    // The value still reaches the late handler, where an opened resource could be released.
    // Waiting for it also keeps the local variable alive while the step runs.
    QTRY_COMPARE_WITH_TIMEOUT(late.load(), 5, 10000);
}

void TestMicrophoneEngine::lateFailureLeavesNoTrace()
{
    std::atomic<bool> ran{false};
    auto task = MicrophoneEngine::onOwnThread<void>(
        "start", 0.2,
        [&ran] {
            QThread::msleep(500);
            // Set just before the throw, so the test can tell that the step got that far. The 100
            // ms wait below leaves time for the error to be dropped.
            ran = true;
            throw TranscriberError::failed("late");
        },
        [] { QFAIL("a failure is never late"); });
    QCOMPARE(failureOf(std::move(task)), timeoutText());
    QTRY_VERIFY_WITH_TIMEOUT(ran.load(), 10000);
    QTest::qWait(100);
    // Only the give-up is logged; the error that came later has no caller and adds no line.
    QCOMPARE(m_log->takeNew(), QStringList{"microphone: start gave up after 0.2 s"});
}

void TestMicrophoneEngine::workErrorReachesTheCaller()
{
    // The return type is written out because a body that only throws would be deduced as void. The
    // exception has to cross from the step's thread to the caller with its type intact.
    auto task = MicrophoneEngine::onOwnThread<int>(
        "open", 4.0, []() -> int { throw TranscriberError::noMicrophone(); }, [](int) {});
    QCOMPARE(failureOf(std::move(task)),
             QString::fromUtf8(typeid(TranscriberError).name()) + ": No microphone input is available.");
}

void TestMicrophoneEngine::cancelledBeforeTheStepGivesCancellationAtOnce()
{
    CancelToken cancel;
    cancel.cancel();
    std::atomic<int> late{0};
    QElapsedTimer clock;
    clock.start();
    auto task = MicrophoneEngine::onOwnThread<int>(
        "open", 4.0, [] { QThread::msleep(300); return 3; }, [&late](int value) { late = value; }, cancel);
    QCOMPARE(failureOf(std::move(task)),
             QString::fromUtf8(typeid(CancellationError).name()) + ": The operation was cancelled.");
    // Less than the 300 ms the step sleeps, so the cancellation did not wait for it.
    QVERIFY(clock.elapsed() < 250);
    QTRY_COMPARE_WITH_TIMEOUT(late.load(), 3, 10000); // the step still ran; its success is undone
}

void TestMicrophoneEngine::stepsRunOnNamedBoundedThreads()
{
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    QStringList names;
    std::mutex lock;
    std::vector<QCoro::Task<int>> tasks;
    for (int i = 0; i < 8; ++i) {
        tasks.push_back(MicrophoneEngine::onOwnThread<int>(
            "open", 30.0,
            [&, i] {
                const int now = ++running;
                // Raises peak to the highest number of steps seen at once. A failed exchange
                // reloads seen, and the loop ends when peak is no longer below now.
                for (int seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
                }
                {
                    // The steps run in parallel and QStringList has no locking of its own.
                    std::lock_guard guard(lock);
                    names << QThread::currentThread()->objectName();
                }
                QThread::msleep(200);
                --running;
                return i;
            },
            [](int) {}));
    }
    for (int i = 0; i < 8; ++i)
        QCOMPARE(test::awaitTask(std::move(tasks[size_t(i)])), i);
    QVERIFY(peak.load() >= 1);
    QVERIFY(peak.load() <= 4);
    QCOMPARE(names.size(), 8);
    for (const QString& name : names)
        QCOMPARE(name, QStringLiteral("vimsel.microphone.open"));
}

// Four steps stuck in a sound server that never answers: once their callers
// gave up, the next step runs at once, and the stuck ones still end.
void TestMicrophoneEngine::hungStepsDoNotBlockTheNextStep()
{
    // The test holds this mutex, so the steps below block in their lock until it is released.
    std::mutex stuck;
    std::unique_lock hold(stuck);
    std::atomic<int> ended{0};
    for (int i = 0; i < 4; ++i) {
        auto hung = MicrophoneEngine::onOwnThread<void>(
            "open", 0.2,
            [&] {
                std::lock_guard wait(stuck);
                ++ended;
            },
            [] {});
        // Awaited one by one, so all four have given up after about 0.8 s while their threads are
        // still blocked. Four is also the most that stepsRunOnNamedBoundedThreads allows at once.
        QCOMPARE(failureOf(std::move(hung)), timeoutText());
    }
    // Takes the give-up lines away, which slowStepLog would otherwise find in its exact
    // comparison.
    m_log->takeNew();
    auto next = MicrophoneEngine::onOwnThread<int>("open", 20.0, [] { return 7; }, [](int) {});
    // The mutex is still held here, so this step can't have waited for a stuck one to end. It
    // needs a thread that a give-up made available.
    QCOMPARE(test::awaitTask(std::move(next)), 7);
    // The stuck steps refer to locals of this test, so they have to be let go and all four counted
    // before it returns.
    hold.unlock();
    QTRY_COMPARE_WITH_TIMEOUT(ended.load(), 4, 10000);
}

void TestMicrophoneEngine::slowStepLog_data()
{
    QTest::addColumn<int>("agoMs");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("fast") << 300 << QStringList();
    // Rounded to one decimal: 1.26 becomes 1.3.
    QTest::newRow("1.26 s") << 1260 << QStringList{"microphone: opened after 1.3 s"};
}

void TestMicrophoneEngine::slowStepLog()
{
    QFETCH(int, agoMs);
    QFETCH(QStringList, expected);
    // The start is placed in the past, which stands for a slow open without sleeping.
    MicrophoneEngine::logSlowOpen("opened", MicrophoneEngine::Clock::now() - std::chrono::milliseconds(agoMs));
    QCOMPARE(m_log->takeNew(), expected);
}

void TestMicrophoneEngine::limitText_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("expected");
    // A whole number keeps one decimal, and 0.25 below keeps both of its digits instead of being
    // rounded.
    QTest::newRow("4") << 4.0 << "4.0";
    QTest::newRow("0.25") << 0.25 << "0.25";
    QTest::newRow("2.5") << 2.5 << "2.5";
}

void TestMicrophoneEngine::limitText()
{
    QFETCH(double, limit);
    QFETCH(QString, expected);
    QCOMPARE(MicrophoneEngine::limitText(limit), expected);
}

void TestMicrophoneEngine::descriptions_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    // This error and the next put their argument into the text; the other two have a fixed
    // sentence.
    QTest::newRow("unsupported language") << TranscriberError::unsupportedLanguage("de-CH").description()
                                          << "The on-device transcriber does not support de-CH.";
    QTest::newRow("failed") << TranscriberError::failed("engine off").description()
                            << "Speech recognition failed: engine off";
    QTest::newRow("no microphone") << TranscriberError::noMicrophone().description()
                                   << "No microphone input is available.";
    QTest::newRow("not running") << TranscriberError::notRunning().description() << "Recording was not running.";
}

void TestMicrophoneEngine::descriptions()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QCOMPARE(description, expected);
}

QTEST_GUILESS_MAIN(TestMicrophoneEngine)
#include "tst_microphoneengine.moc"
