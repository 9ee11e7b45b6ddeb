// The routine runner on a clock the test moves: when a routine starts, what
// an answer run asks and shows, what an agent run records, failures and
// the notification while the user is away.

#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeCloud.h"
#include "FakeDesktopNotifications.h"
#include "FakeSessionState.h"
#include "LogTail.h"
#include "cloud/AIError.h"
#include "StoreFixture.h"
#include "kit/CopyOf.h"
#include "results/RoutineRunnerService.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vimsel;
using test::LogTail;

namespace {

// A Wednesday.
const QDate today(2026, 3, 4);

// Gives the tests a common starting point: a routine at 09:00 whose other fields keep the defaults
// of Routine. The tests rely on those defaults making it enabled and due on `today`, so a changed
// default would show up here as missing runs.
Routine routine(const QString& name, Routine::Mode mode = Routine::Mode::answer)
{
    Routine out;
    out.name = name;
    out.prompt = QStringLiteral("What is on today?");
    out.mode = mode;
    // 540 minutes after midnight is 9 × 60, so 09:00. The rows of window_data and the hours passed
    // to at() are chosen around this value.
    out.minuteOfDay = 540;
    return out;
}

} // namespace

// Time has two independent sources here. services.now reads m_now, which at() sets, and timers run
// on m_clock, which advance() moves. Moving one leaves the other where it was, so a test that lets
// a timer fire must first set m_now to the moment the runner should see.
class TestRoutineRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logs.path())); }
    void init();
    void cleanup();
    void window_data();
    void window();
    void oncePerDay();
    void failuresPause();
    void aWakeTicksTwentySecondsLater();
    void nothingWaitsWithoutARoutineDue();
    void permissionIsAskedOnceWhileARoutineIsEnabled();
    void signedOutCountsAFailure();
    void theAnswerRun();
    void aScreenshotThatFailsSendsNothing();
    void awayTheAnswerIsAlsoNotified_data();
    void awayTheAnswerIsAlsoNotified();
    void aDeletedRoutineStillShowsItsAnswer();
    void agentResultText_data();
    void agentResultText();
    void agentRuns();

private:
    RoutineRunnerService& runner();
    void setRoutines(const QList<Routine>& routines);
    // Reads the settings anew on each call and returns a copy, so a value fetched before a tick
    // does not change with it. The index must exist, as QList::at asserts on it.
    Routine stored(int index = 0) const { return m_store->settings().routines.at(index); }
    void at(int hour, int minute, QDate day = today);

    QTemporaryDir m_logs;
    // m_preferences points into this object, so both are replaced together in init(). The members
    // below it are destroyed first, with m_runner, the last one, going before everything it was
    // given.
    std::unique_ptr<test::StoreFixture> m_fixture;
    Preferences* m_preferences = nullptr;
    std::unique_ptr<Store> m_store;
    test::FakeAssistantController m_assistant;
    test::FakeClock m_clock;
    test::FakeSessionState m_session;
    test::FakeDesktopNotifications m_notifications;
    std::unique_ptr<test::FakeCloud> m_cloud;
    QDateTime m_now;
    // Filled by the handler that init() installs. A test that gives onComplete another answer must
    // not expect its requests here.
    QList<CompletionRequest> m_requests;
    QList<QList<Connector>> m_refreshed;
    // Holds either image bytes or a sentence saying why there is no image. Assigning a QByteArray
    // makes the capture succeed, assigning a QString makes it fail.
    RoutineRunnerService::Screenshot m_shot;
    // Called in the middle of a run, while the runner waits for its screenshot. It lets a test
    // change the store between the start of a run and its answer.
    std::function<void()> m_onCapture;
    std::unique_ptr<RoutineRunnerService> m_runner;
};

void TestRoutineRunner::init()
{
    // The runner holds a reference to the store, so it goes first, then the store, and just then
    // is the fixture that opened the store replaced.
    m_runner.reset();
    m_store.reset();
    m_fixture = std::make_unique<test::StoreFixture>();
    m_store = m_fixture->open();
    m_preferences = &m_fixture->preferences;
    m_assistant.calls.clear();
    m_assistant.agentCompletion = {};
    m_session.isLocked = false;
    m_session.asleep = false;
    m_notifications = {};
    // The runner takes this as a raw pointer, so a new cloud is possible here because the old
    // runner is already gone and the next one is not built until runner() is called.
    m_cloud = std::make_unique<test::FakeCloud>();
    m_cloud->token = QStringLiteral("token");
    m_requests.clear();
    m_refreshed.clear();
    m_cloud->onComplete.answer([this](const CompletionRequest& request) -> CloudResult<QString> {
        m_requests.append(request);
        return QStringLiteral("Three meetings today.");
    });
    m_shot = QByteArray("jpeg");
    m_onCapture = {};
    // Exactly the due time of routine(), so a test that sets no time of its own can call tick()
    // and get a run.
    at(9, 0);
}

void TestRoutineRunner::cleanup()
{
    m_runner.reset();
    m_store.reset();
}

// Builds the runner on first use, so a test can fill the store and the fakes before it exists. The
// lambdas capture `this` and read the members when called, which lets later changes to m_now,
// m_shot or m_onCapture still take effect.
RoutineRunnerService& TestRoutineRunner::runner()
{
    if (!m_runner) {
        RoutineRunnerService::Services services;
        services.cloud = m_cloud.get();
        services.clock = &m_clock;
        services.session = &m_session;
        services.notifications = &m_notifications;
        services.now = [this] { return m_now; };
        // A wrong size is returned as an error text because QCOMPARE leaves with a plain return,
        // which a coroutine does not allow. The run then fails with "wrong size" as its stored
        // reason, and the comparisons in the test catch it.
        services.capture = [this](int pixels) -> QCoro::Task<RoutineRunnerService::Screenshot> {
            if (pixels != 1568)
                co_return QStringLiteral("wrong size");
            // Runs before m_shot is copied, so the hook may also change the result of this same
            // capture.
            if (m_onCapture)
                m_onCapture();
            co_return copyOf(m_shot);
        };
        services.refreshSignIns = [this](QList<Connector> connectors) -> QCoro::Task<> {
            m_refreshed.append(connectors);
            co_return;
        };
        services.promptSections = [] { return std::optional<QString>(QStringLiteral("## Memory\nLikes tea.")); };
        // Ignores the moment it is given, so the system prompt in theAnswerRun can be compared
        // word for word whatever the locale.
        services.fullDate = [](const QDateTime&) { return QStringLiteral("Wednesday, March 4, 2026 at 9:00 AM"); };
        m_runner = std::make_unique<RoutineRunnerService>(*m_store, m_assistant, services);
    }
    return *m_runner;
}

// Replaces the list inside a copy of the current settings, so the other settings survive. A
// started runner reacts to the change without a tick, as nothingWaitsWithoutARoutineDue relies on.
void TestRoutineRunner::setRoutines(const QList<Routine>& routines)
{
    Settings settings = m_store->settings();
    settings.routines = routines;
    m_store->setSettings(settings);
}

void TestRoutineRunner::at(int hour, int minute, QDate day)
{
    m_now = QDateTime(day, QTime(hour, minute), Qt::LocalTime);
}

void TestRoutineRunner::window_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("runs");
    // The window is 360 minutes long and open at its end. Due at minute 540, a routine may start
    // at 540 and still at 899 (14:59), but no longer at 900 (15:00).
    QTest::newRow("08:59") << 8 << 59 << false;
    QTest::newRow("09:00") << 9 << 0 << true;
    QTest::newRow("14:59, 359 minutes late") << 14 << 59 << true;
    QTest::newRow("15:00") << 15 << 0 << false;
}

void TestRoutineRunner::window()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, runs);
    setRoutines({routine(QStringLiteral("Brief"))});
    at(hour, minute);
    // The fakes answer without waiting, so the run is over when tick() returns and its results can
    // be read without an event loop.
    runner().tick();
    QCOMPARE(m_requests.size(), runs ? 1 : 0);
    // A routine passed over must keep an empty lastRun, or it would count as done for that day.
    QCOMPARE(stored().lastRun.has_value(), runs);
}

void TestRoutineRunner::oncePerDay()
{
    Routine ranToday = routine(QStringLiteral("Today"));
    ranToday.lastRun = QDateTime(today, QTime(9, 1), Qt::LocalTime);
    // Today's run ended in an error, yet it still uses up the day: a failed routine is not tried
    // again at the next tick.
    ranToday.lastResult = QStringLiteral("Couldn't finish: offline");
    Routine ranYesterday = routine(QStringLiteral("Yesterday"));
    ranYesterday.lastRun = QDateTime(today.addDays(-1), QTime(9, 0), Qt::LocalTime);
    Routine noDays = routine(QStringLiteral("Never"));
    noDays.weekdays.clear();
    Routine off = routine(QStringLiteral("Off"));
    off.enabled = false;
    setRoutines({ranToday, ranYesterday, noDays, off});
    at(10, 0);
    runner().tick();
    // The second tick finds the lastRun stored by the first, which keeps the count of requests at
    // one.
    runner().tick();
    QCOMPARE(m_requests.size(), 1);
    // The name in curly quotes in the system prompt is what tells which of the four routines ran.
    QVERIFY(m_requests.first().system.contains(QStringLiteral("\u201CYesterday\u201D")));
    // The moment stored is the actual start, 10:00, and not the scheduled 09:00.
    QCOMPARE(stored(1).lastRun, m_now);
    QVERIFY(!stored(2).lastRun && !stored(3).lastRun);
}

void TestRoutineRunner::failuresPause()
{
    Routine paused = routine(QStringLiteral("Paused"));
    // Three failures in a row pause a routine. This one is already there and must be skipped,
    // while the next goes from 2 to 3 in this very tick.
    paused.failures = 3;
    Routine twice = routine(QStringLiteral("Twice"));
    twice.failures = 2;
    setRoutines({paused, twice});
    m_cloud->onComplete.answerWith(CloudFailure::server(500, QStringLiteral("Server down")));
    runner().tick();
    QVERIFY(!stored(0).lastRun);
    QCOMPARE(stored(1).failures, 3);
    QVERIFY(stored(1).isPaused());
    // A day later at the due time, the routine would run again if it were not paused, so an
    // unchanged lastRun proves the pause.
    at(9, 0, today.addDays(1));
    runner().tick();
    QCOMPARE(stored(1).lastRun->date(), today);
}

void TestRoutineRunner::aWakeTicksTwentySecondsLater()
{
    setRoutines({routine(QStringLiteral("Brief"))});
    at(8, 0);
    runner().start();
    // Asleep through 09:00; awake at 09:10.
    at(9, 10);
    // Waking starts a delay of 20 seconds: nothing is sent after 19, and the run comes with the
    // twentieth, although the routine was already ten minutes late.
    m_session.wake();
    m_clock.advance(19);
    QVERIFY(m_requests.isEmpty());
    m_clock.advance(1);
    QCOMPARE(m_requests.size(), 1);
    // The minute timer that follows finds it done for the day.
    m_clock.advance(60);
    QCOMPARE(m_requests.size(), 1);
    QVERIFY(runner().running().isEmpty());
}

// Idle, the runner waits for the next routine's time and for nothing
// without one: the clock holds no timer.
void TestRoutineRunner::nothingWaitsWithoutARoutineDue()
{
    Routine brief = routine(QStringLiteral("Brief"));
    brief.enabled = false;
    setRoutines({brief});
    at(8, 0);
    runner().start();
    // Counts the timers of m_clock, which init() does not reset, so runners of earlier tests must
    // have left none behind.
    QCOMPARE(m_clock.pendingCount(), size_t(0));
    brief.enabled = true;
    setRoutines({brief});
    // Enabling the routine in the store is enough to arm the timer. No tick() or second start() is
    // needed.
    QCOMPARE(m_clock.pendingCount(), size_t(1));
    // From 08:00 to 09:00 are 3600 seconds, so this stops one second short.
    m_clock.advance(3599);
    QVERIFY(m_requests.isEmpty());
    // Has to come before the last second is advanced. The timer's handler asks for the current
    // time, and at 08:00 it would find nothing due.
    at(9, 0);
    m_clock.advance(1);
    QCOMPARE(m_requests.size(), 1);
    // Run today, it waits for tomorrow's time.
    QCOMPARE(m_clock.pendingCount(), size_t(1));
}

void TestRoutineRunner::permissionIsAskedOnceWhileARoutineIsEnabled()
{
    Routine off = routine(QStringLiteral("Brief"));
    off.enabled = false;
    // 1200 minutes is 20:00, far from the 09:00 of the test, so no run mixes into the permission
    // count.
    off.minuteOfDay = 1200;
    setRoutines({off});
    runner().start();
    m_clock.advance(60);
    QCOMPARE(m_notifications.permissionRequests, 0);
    off.enabled = true;
    setRoutines({off});
    m_clock.advance(60);
    m_clock.advance(60);
    QCOMPARE(m_notifications.permissionRequests, 1);
}

void TestRoutineRunner::signedOutCountsAFailure()
{
    setRoutines({routine(QStringLiteral("Brief"))});
    m_cloud->token.reset();
    LogTail log;
    runner().tick();
    const QString sentence = AIError(AIError::Kind::unavailable).description();
    // Guards the comparisons below: with an empty sentence they would also pass for a result that
    // gives no reason.
    QVERIFY(!sentence.isEmpty());
    QCOMPARE(stored().lastResult, QStringLiteral("Couldn't finish: ") + sentence);
    QCOMPARE(stored().failures, 1);
    // Comparing the whole filtered list also proves that the failure is logged once and not
    // repeated.
    QCOMPARE(log.lines().filter(QStringLiteral("routine Brief failed: ")),
             QStringList{QStringLiteral("routine Brief failed: ") + sentence});
    QVERIFY(m_requests.isEmpty());
    QVERIFY(m_assistant.calls.isEmpty());
    QVERIFY(runner().running().isEmpty());
}

void TestRoutineRunner::theAnswerRun()
{
    Routine brief = routine(QStringLiteral("Brief"));
    brief.useScreen = true;
    // Starts at two so that the success below has something to reset to 0.
    brief.failures = 2;
    Connector on;
    on.name = QStringLiteral("Linear");
    on.enabled = true;
    Connector off = on;
    off.name = QStringLiteral("Jira");
    off.enabled = false;
    Settings settings = m_store->settings();
    settings.routines = {brief};
    // The disabled connector stands first, so a refresh that took the list unfiltered would be
    // caught by both its size and its first name.
    settings.connectors = {off, on};
    m_store->setSettings(settings);
    runner().tick();
    QCOMPARE(m_requests.size(), 1);
    const CompletionRequest& request = m_requests.first();
    QCOMPARE(request.kind, QStringLiteral("agent"));
    QCOMPARE(request.system,
             QStringLiteral("You are Vimsel, the user's computer assistant, running their scheduled routine \u201CBrief\u201D. "
                            "Do what it asks and reply in plain text suitable to be read aloud: concise, no markdown "
                            "headings. Today is Wednesday, March 4, 2026 at 9:00 AM.\n\n## Memory\nLikes tea."));
    QCOMPARE(request.prompt, QStringLiteral("What is on today?"));
    QCOMPARE(request.image, std::optional<QByteArray>(QByteArray("jpeg")));
    QCOMPARE(request.maxTokens, 3000);
    // The enabled connector has its sign-in refreshed, but is not named in the request itself.
    QVERIFY(request.connectors.isEmpty() && !request.effort && !request.taskID);
    QCOMPARE(m_refreshed.size(), 1);
    QCOMPARE(m_refreshed.first().size(), 1);
    QCOMPARE(m_refreshed.first().first().name, QStringLiteral("Linear"));
    QCOMPARE(stored().lastResult, QStringLiteral("Three meetings today."));
    QCOMPARE(stored().failures, 0);
    QCOMPARE(m_assistant.calls, QStringList{QStringLiteral("routineMessage Brief: Three meetings today.")});
    QVERIFY(m_notifications.posted.isEmpty());
}

void TestRoutineRunner::aScreenshotThatFailsSendsNothing()
{
    Routine brief = routine(QStringLiteral("Brief"));
    brief.useScreen = true;
    setRoutines({brief});
    // Picks the error side of the screenshot result. The sentence reaches the stored result behind
    // "Couldn't finish: ", and the run ends before the cloud is asked.
    m_shot = QStringLiteral("The screen can't be read.");
    runner().tick();
    QVERIFY(m_requests.isEmpty());
    QCOMPARE(stored().failures, 1);
    QCOMPARE(stored().lastResult, QStringLiteral("Couldn't finish: The screen can't be read."));
}

void TestRoutineRunner::awayTheAnswerIsAlsoNotified_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("asleep");
    QTest::newRow("locked") << true << false;
    QTest::newRow("screens asleep") << false << true;
}

void TestRoutineRunner::awayTheAnswerIsAlsoNotified()
{
    QFETCH(bool, locked);
    QFETCH(bool, asleep);
    m_session.isLocked = locked;
    m_session.asleep = asleep;
    // 500 characters with a different last one. The message and the stored result must keep the
    // final z, while the notification is cut to the first 240 characters, all of them a.
    const QString answer = QString(499, u'a') + u'z';
    m_cloud->onComplete.answerWith(answer);
    setRoutines({routine(QStringLiteral("Brief"))});
    runner().tick();
    QCOMPARE(m_assistant.calls, QStringList{QStringLiteral("routineMessage Brief: ") + answer});
    QCOMPARE(stored().lastResult, answer);
    QCOMPARE(m_notifications.posted.size(), 1);
    QCOMPARE(m_notifications.posted.first().first, QStringLiteral("Brief"));
    QCOMPARE(m_notifications.posted.first().second, QString(240, u'a'));
}

void TestRoutineRunner::aDeletedRoutineStillShowsItsAnswer()
{
    Routine brief = routine(QStringLiteral("Brief"));
    brief.useScreen = true;
    setRoutines({brief});
    // Deletes the routine after its run began. useScreen must be on for this, since the hook is
    // called from the capture.
    m_onCapture = [this] { setRoutines({}); };
    runner().tick();
    QCOMPARE(m_assistant.calls, QStringList{QStringLiteral("routineMessage Brief: Three meetings today.")});
    // Storing the result must not bring the deleted routine back.
    QVERIFY(m_store->settings().routines.isEmpty());
}

void TestRoutineRunner::agentResultText_data()
{
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // A run of line breaks becomes one space and the trailing break goes, but the two spaces
    // inside the line stay as they are.
    QTest::newRow("breaks become one space") << true << "Done.\n\nOpened  the file.\n" << "Done. Opened  the file.";
    QTest::newRow("every kind of break") << true << "a\r\nb\u2028c\u0085d\u000Be" << "a b c d e";
    // A message of nothing but white space counts as empty, so the standard sentence takes its
    // place.
    QTest::newRow("finished empty") << true << " \n " << "The agent finished.";
    QTest::newRow("stopped empty") << false << "" << "The agent stopped before it finished.";
    QTest::newRow("stopped") << false << "replaced by another task" << "The agent stopped: replaced by another task";
    QTest::newRow("cut to 600") << true << QString(700, u'x') << QString(600, u'x');
}

void TestRoutineRunner::agentResultText()
{
    QFETCH(bool, finished);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(RoutineRunnerService::agentResultText(finished, message), text);
}

void TestRoutineRunner::agentRuns()
{
    Routine first = routine(QStringLiteral("First"), Routine::Mode::agent);
    // Ends at 0 although the agent is stopped later: a routine in agent mode has succeeded once
    // its agent started, whatever becomes of the agent.
    first.failures = 2;
    first.prompt = QStringLiteral("Tidy the downloads");
    Routine second = routine(QStringLiteral("Second"), Routine::Mode::agent);
    second.prompt = QStringLiteral("Check the build");
    // Both are due in the same tick and start one after the other. Starting the second agent ends
    // the first, which explains the text stored for it.
    setRoutines({first, second});
    runner().tick();
    // The user's own prompt: risky steps are not confirmed.
    QCOMPARE(m_assistant.calls, QStringList({QStringLiteral("runAgent Tidy the downloads free"),
                                             QStringLiteral("runAgent Check the build free")}));
    // The second agent is still at work here. A routine counts as running just until its agent has
    // started, and the agent's end is written to lastResult later.
    QVERIFY(runner().running().isEmpty());
    QCOMPARE(stored(0).lastResult, QStringLiteral("The agent stopped: replaced by another task"));
    QCOMPARE(stored(0).failures, 0);
    // A provisional text, replaced when finishAgent() reports the end.
    QCOMPARE(stored(1).lastResult, QStringLiteral("Started the agent."));
    m_assistant.finishAgent(false, QStringLiteral("failed"));
    QCOMPARE(stored(1).lastResult, QStringLiteral("The agent stopped: failed"));
    QCOMPARE(stored(1).failures, 0);
    QVERIFY(m_requests.isEmpty());
}

QTEST_GUILESS_MAIN(TestRoutineRunner)
#include "tst_routinerunner.moc"
