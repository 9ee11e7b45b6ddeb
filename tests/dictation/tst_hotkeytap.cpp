/*
 * Exercises LiveHotkeyMonitor on a fake key watch and clock, above all the handover between the
 * watch's thread and the main thread. A grabbed event that needs the main thread waits on an
 * AnswerBox and passes through if no answer comes in time. Such a miss stalls the gate until the
 * main thread handles an event sent under the gate's current epoch. Tests either call answer,
 * observe and catchUp directly, or go through the watch's OnThread helpers, where the monitor's
 * queued work runs once processEvents is called.
 */
#include "FakeKeyWatch.h"
#include "HotkeyScript.h"
#include "LogTail.h"
#include "dictation/LiveHotkeyMonitor.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

Q_DECLARE_METATYPE(QList<vimsel::Shortcut>)

using namespace vimsel;
using namespace vimsel::test;
using Grab = platform::KeyWatch::Grab;
using Source = platform::InputEvent::Source;

namespace {

// The live monitor on a fake watch and clock, with every emission logged.
struct Tap {
    // The monitor takes ownership of clock and watch below; these plain pointers only keep them
    // reachable. Member order matters: both must exist before monitor, and monitor before script,
    // which is built from its decider.
    FakeHotkeyClock* clock = new FakeHotkeyClock;
    FakeKeyWatch* watch = new FakeKeyWatch;
    LiveHotkeyMonitor monitor{std::unique_ptr<HotkeyClock>(clock), std::unique_ptr<platform::KeyWatch>(watch)};
    HotkeyScript script{monitor.decider(), *clock};
    QStringList log;
    bool active = false;

    Tap()
    {
        // The callbacks capture this, so a Tap has to stay where it was built.
        monitor.triggers = {TriggerKey::rightControl};
        monitor.handler = [this](const HotkeyMonitor::Event& event) { log.append(RecordingConfig::describe(event)); };
        monitor.shortcutHandler = [this](ShortcutAction action, bool down, double heldFor) {
            log.append(QStringLiteral("%1:%2:%3").arg(rawValue(action)).arg(int(down)).arg(heldFor, 0, 'f', 2));
        };
        monitor.shortcutCancel = [this](ShortcutAction action) { log.append(QStringLiteral("cancel:") + rawValue(action)); };
        monitor.isActive = [this] { return active; };
    }

    // Parsing also keeps track of the modifiers held so far, so tokens have to be parsed in the
    // order of the script.
    platform::InputEvent event(const QString& token) { return *script.parse(token); }

    // Answers on the main thread as the queued call would; the decision.
    std::optional<bool> answer(const QString& token, bool lateAlready = false)
    {
        // A wait of zero on a box without an answer gives up at once, and the box then counts as
        // expired. With lateAlready, that happens before the monitor gets to answer.
        auto box = std::make_shared<AnswerBox>();
        if (lateAlready)
            box->wait(std::chrono::milliseconds(0));
        // Passing the gate's own epoch makes the event count as sent after any earlier miss.
        monitor.answer(event(token), box, monitor.gate().read().epoch);
        // True means swallowed, false passed on, and nullopt that the answer came too late to be
        // taken.
        return box->wait(std::chrono::milliseconds(0));
    }
};

} // namespace

class TestHotkeyTap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startsOnce();
    void startFailureKeepsTheReason();
    void answerInTimeEmitsAfterTheAnswer();
    void lateAnswerIsRecoveredNotEmitted();
    void answerThatExpiresWhileDecidingIsUndone();
    void missedAnswerStallsUntilTheMainThreadCatchesUp();
    void observedEventAfterAMissReopensTheGate();
    void thePasteChordIsSwallowedWhileTheMainThreadIsBusy();
    void lostReleaseOfTheTriggerEndsTheHold();
    void heldTriggerReleaseIsToldOnTheWatchThread_data();
    void heldTriggerReleaseIsToldOnTheWatchThread();
    void ourEventsAndOtherProgramsKeysPass();
    void grabsFollowTheConfiguration();

private:
    QTemporaryDir m_logFolder;
};

void TestHotkeyTap::initTestCase()
{
    // The tests compare whole log contents, so the log is pinned to a temporary folder before the
    // first test writes to it.
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
}

void TestHotkeyTap::startsOnce()
{
    Tap tap;
    QVERIFY(!tap.monitor.tapInstalled());
    QVERIFY(tap.monitor.start());
    // A second start reports success but does not start the watch again.
    QVERIFY(tap.monitor.start());
    QCOMPARE(tap.watch->starts, 1);
    QVERIFY(tap.monitor.tapInstalled());
}

void TestHotkeyTap::startFailureKeepsTheReason()
{
    Tap tap;
    tap.watch->startError = QStringLiteral("No X11 session.");
    QVERIFY(!tap.monitor.start());
    QVERIFY(!tap.monitor.tapInstalled());
    QCOMPARE(tap.monitor.startError(), QStringLiteral("No X11 session."));
}

void TestHotkeyTap::answerInTimeEmitsAfterTheAnswer()
{
    Tap tap;
    auto box = std::make_shared<AnswerBox>();
    // The handler runs once the watch's thread has its answer.
    tap.monitor.handler = [&](const HotkeyMonitor::Event& event) {
        // Reading the box inside the handler shows the order: if the monitor emitted first, the
        // wait would find no answer and log "waiting".
        tap.log.append(RecordingConfig::describe(event));
        tap.log.append(box->wait(std::chrono::milliseconds(0)) == std::optional<bool>(true) ? "answered" : "waiting");
    };
    // The results are dropped on purpose: parsing Control and Command is enough for the V press to
    // carry both modifiers.
    tap.event("+lctrl@0");
    tap.event("+lcmd@0");
    tap.monitor.answer(tap.event("+k9@0.1"), box, 0);
    QCOMPARE(tap.log, (QStringList{"pasteLast", "answered"}));
    // The press was swallowed, so its release is too; the application sees neither half.
    QCOMPARE(tap.answer("-k9@0.2"), std::optional<bool>(true));
}

void TestHotkeyTap::lateAnswerIsRecoveredNotEmitted()
{
    Tap tap;
    tap.monitor.shortcuts = {Shortcut{QUuid::createUuid(), ShortcutAction::dictate, {ShortcutTrigger::Kind::key, 105, 0}}};
    LogTail log;
    // The press came too late: it reached the application, so its release
    // must too, and nothing was pressed.
    QCOMPARE(tap.answer("+k105@0", true), std::nullopt);
    QCOMPARE(tap.answer("-k105@0.3"), std::optional<bool>(false));
    QVERIFY(tap.log.isEmpty());
    // One line only: the release was answered in time and adds none.
    QCOMPARE(log.lines(), QStringList{"hotkey: the app was busy, key events passed through untouched"});
}

void TestHotkeyTap::answerThatExpiresWhileDecidingIsUndone()
{
    Tap tap;
    tap.monitor.shortcuts = {Shortcut{QUuid::createUuid(), ShortcutAction::talk, {ShortcutTrigger::Kind::key, 105, 0}}};
    auto box = std::make_shared<AnswerBox>();
    // The watch's thread gives up while the main thread decides.
    tap.active = true;
    // Escape makes the decider ask whether anything is active, so this callback runs in the middle
    // of the decision. Waiting here expires the box after the decision has begun but before its
    // answer is given.
    tap.monitor.isActive = [&] {
        box->wait(std::chrono::milliseconds(0));
        return true;
    };
    tap.monitor.answer(tap.event("+k53@0"), box, 0);
    // Escape while active would log "cancel"; the decision is taken back because the application
    // has already received the key. The release then passes as well.
    QVERIFY(tap.log.isEmpty());
    QCOMPARE(tap.answer("-k53@0.1"), std::optional<bool>(false));
    QVERIFY(tap.log.isEmpty());
}

void TestHotkeyTap::missedAnswerStallsUntilTheMainThreadCatchesUp()
{
    Tap tap;
    QVERIFY(tap.monitor.start());
    tap.monitor.observe(tap.event("+rctrl@0"), 0);
    QCOMPARE(tap.log, QStringList{"down(cmd=0,def=1)"});

    // The main thread is busy: the watch waits its 100 ms and lets it pass.
    QCOMPARE(tap.watch->decideOnThread(tap.event("+k53@0.1")), false);
    // The call above holds up the main thread, so the queued answer could not run before the wait
    // ended.
    QVERIFY(tap.monitor.gate().read().stalled);
    // During the stall, grabbed events pass without waiting.
    QCOMPARE(tap.watch->decideOnThread(tap.event("-k53@0.2")), false);
    QCOMPARE(tap.watch->decideOnThread(tap.event("+k53@0.3")), false);
    QVERIFY(tap.monitor.gate().read().stalled);

    // The main thread catches up in order; the first event sent under the
    // current epoch reopens the gate. The held trigger was let go.
    QCoreApplication::processEvents();
    QVERIFY(!tap.monitor.gate().read().stalled);
    // The missed Escape is told as "otherKey", and the hold ends without an "up": the application
    // saw the key while the trigger was down.
    QCOMPARE(tap.log, (QStringList{"down(cmd=0,def=1)", "otherKey"}));
    QVERIFY(!tap.monitor.decider().triggerDown());
}

void TestHotkeyTap::observedEventAfterAMissReopensTheGate()
{
    Tap tap;
    QVERIFY(tap.monitor.start());
    QCOMPARE(tap.watch->decideOnThread(tap.event("+k53@0.1")), false);
    // An observed event is never waited for. It is queued under the current epoch but changes
    // nothing until the main thread runs, so the gate is still stalled on the next line.
    tap.watch->observeOnThread(tap.event("-k53@0.2"));
    QVERIFY(tap.monitor.gate().read().stalled);
    QCoreApplication::processEvents();
    QVERIFY(!tap.monitor.gate().read().stalled);
}

// Nothing on the main thread answers while the chord is held and V
// repeats: every press is swallowed at once, and the main thread pastes
// once when it gets to them. With a trigger held, or a shortcut of the
// user's on V, the main thread decides as for any other key.
void TestHotkeyTap::thePasteChordIsSwallowedWhileTheMainThreadIsBusy()
{
    // Both modifiers go straight to the monitor on the main thread, so the chord is already known
    // when the watch's thread asks about V.
    Tap tap;
    QVERIFY(tap.monitor.start());
    tap.monitor.observe(tap.event("+lctrl@0"), 0);
    tap.monitor.observe(tap.event("+lcmd@0"), 0);
    QVERIFY(tap.watch->decideOnThread(tap.event("+k9@0.1")));
    QVERIFY(tap.watch->decideOnThread(tap.event("r+k9@0.2")));
    QVERIFY(tap.watch->decideOnThread(tap.event("r+k9@0.3")));
    // A wait that ran out would have stalled the gate, so this shows that the three presses were
    // settled without the main thread.
    QVERIFY(!tap.monitor.gate().read().stalled);
    QVERIFY(tap.log.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(tap.log, QStringList{"pasteLast"});
    QCOMPARE(tap.answer("-k9@0.4"), std::optional<bool>(true));

    // Control and Command are still down from before. Only the held trigger makes the difference:
    // V now needs the main thread, which is blocked, so the press passes and the gate stalls.
    tap.monitor.observe(tap.event("+rctrl@0.5"), 0);
    QCOMPARE(tap.watch->decideOnThread(tap.event("+k9@0.6")), false);
    QVERIFY(tap.monitor.gate().read().stalled);
    QCoreApplication::processEvents();
    // The current epoch has to be read from the gate after the miss; an event sent under it is
    // what ends the stall.
    tap.monitor.observe(tap.event("-rctrl@0.7"), tap.monitor.gate().read().epoch);
    QVERIFY(!tap.monitor.gate().read().stalled);
    tap.log.clear();

    // 0x140000 is Control and Command, so this shortcut sits on exactly the paste chord.
    tap.monitor.shortcuts = {Shortcut{QUuid::createUuid(), ShortcutAction::openHome, {ShortcutTrigger::Kind::key, 9, 0x140000}}};
    // A changed configuration is handed on by refresh; without it the watch's thread would have no
    // word of the new shortcut on V.
    tap.monitor.refresh();
    QCOMPARE(tap.watch->decideOnThread(tap.event("+k9@0.8")), false);
    QCoreApplication::processEvents();
    QVERIFY(!tap.log.contains(QStringLiteral("pasteLast")));
}

void TestHotkeyTap::lostReleaseOfTheTriggerEndsTheHold()
{
    Tap tap;
    tap.monitor.observe(tap.event("+rctrl@0"), 0);
    // The hold is measured by the times of the events, 0 to 1.25, not by when the loss was
    // noticed.
    tap.monitor.catchUp(tap.event("-rctrl@1.25"), 0);
    QCOMPARE(tap.log, (QStringList{"down(cmd=0,def=1)", "up(1.25)"}));
}

// The release of the held trigger is told at once on the watch's thread,
// before the main thread gets it, but only when the main thread has handled
// every event before it and nothing but the trigger can take the release.
void TestHotkeyTap::heldTriggerReleaseIsToldOnTheWatchThread_data()
{
    using Kind = ShortcutTrigger::Kind;
    // Events in handled are worked off by the main thread before the release arrives; those in
    // unhandled are still queued at that moment.
    QTest::addColumn<QStringList>("handled");
    QTest::addColumn<QStringList>("unhandled");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QList<Shortcut>>("shortcuts");
    QTest::addColumn<bool>("told");
    // 62 is the key of the right Control trigger, so a shortcut built here competes with the
    // trigger for the same release.
    const auto on = [](Kind kind) {
        return QList<Shortcut>{Shortcut{QUuid::createUuid(), ShortcutAction::openHome, {kind, 62, 0x2000}}};
    };
    QTest::newRow("the held trigger goes up") << QStringList{"+rctrl@0"} << QStringList{} << "-rctrl@1"
                                              << QList<Shortcut>{} << true;
    // The queued Shift press might still change what the release means, so the watch's thread must
    // not tell it early.
    QTest::newRow("after an event the main thread has not handled")
        << QStringList{"+rctrl@0"} << QStringList{"+lshift@0.5"} << "-rctrl@1" << QList<Shortcut>{} << false;
    QTest::newRow("another modifier goes up") << QStringList{"+rctrl@0", "+lshift@0.5"} << QStringList{}
                                              << "-lshift@1" << QList<Shortcut>{} << false;
    QTest::newRow("no trigger held") << QStringList{} << QStringList{} << "-rctrl@1" << QList<Shortcut>{} << false;
    // The release could complete a tap, which only the main thread can decide.
    QTest::newRow("a double tap on the trigger's key")
        << QStringList{"+rctrl@0"} << QStringList{} << "-rctrl@1" << on(Kind::doubleTap) << false;
    QTest::newRow("a modifier shortcut on the trigger's key")
        << QStringList{"+rctrl@0"} << QStringList{} << "-rctrl@1" << on(Kind::modifier) << false;
}

void TestHotkeyTap::heldTriggerReleaseIsToldOnTheWatchThread()
{
    QFETCH(QStringList, handled);
    QFETCH(QStringList, unhandled);
    QFETCH(QString, release);
    QFETCH(QList<Shortcut>, shortcuts);
    QFETCH(bool, told);
    Tap tap;
    tap.monitor.shortcuts = shortcuts;
    // Both are written on the watch's thread and read on the main thread, hence atomic.
    std::atomic<int> tells = 0;
    std::atomic<bool> onMainThread = false;
    tap.monitor.triggerReleased = [&] {
        ++tells;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    QVERIFY(tap.monitor.start());
    for (const QString& token : handled)
        tap.watch->observeOnThread(tap.event(token));
    // Runs the queue dry, so the trigger is held as far as the main thread knows before the
    // release is sent.
    QCoreApplication::processEvents();
    const QStringList before = tap.log;
    for (const QString& token : unhandled)
        tap.watch->observeOnThread(tap.event(token));
    tap.watch->observeOnThread(tap.event(release));
    QCOMPARE(tells.load(), told ? 1 : 0);
    QVERIFY(!onMainThread);
    // Telling early does not emit: the log stays as it was until the main thread gets the release
    // itself.
    QCOMPARE(tap.log, before);
    QCoreApplication::processEvents();
    if (told)
        QCOMPARE(tap.log.last(), QStringLiteral("up(1.00)"));
    // When the main thread handles the release, it must not tell it a second time.
    QCOMPARE(tells.load(), told ? 1 : 0);
}

void TestHotkeyTap::ourEventsAndOtherProgramsKeysPass()
{
    Tap tap;
    QVERIFY(tap.monitor.start());
    tap.monitor.observe(tap.event("+rctrl@0"), 0);
    LogTail log;
    // With a trigger held, an ordinary V press would log "otherKey", so an unchanged log proves
    // that the source was looked at first.
    platform::InputEvent ours = tap.event("+k9@0.1");
    ours.source = Source::ours;
    QCOMPARE(tap.watch->decideOnThread(ours), false);
    // 25 events on ten different keys, more than the log takes: only the first 20 are written.
    for (int i = 0; i < 25; ++i) {
        platform::InputEvent foreign = tap.event(QStringLiteral("+k%1@0.2").arg(i % 10));
        foreign.source = Source::otherProcess;
        tap.watch->observeOnThread(foreign);
    }
    QCoreApplication::processEvents();
    // Neither ended the held trigger.
    QCOMPARE(tap.log, QStringList{"down(cmd=0,def=1)"});
    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 20);
    for (const QString& line : lines)
        QCOMPARE(line, QStringLiteral("software event passed through: type 10"));
}

void TestHotkeyTap::grabsFollowTheConfiguration()
{
    Tap tap;
    tap.monitor.triggers = {TriggerKey::fn, TriggerKey::rightOption};
    tap.monitor.shortcuts = {
        Shortcut{QUuid::createUuid(), ShortcutAction::openHome, {ShortcutTrigger::Kind::key, 105, 0x100000}},
        Shortcut{QUuid::createUuid(), ShortcutAction::talk, {ShortcutTrigger::Kind::mouse, 3, 0}},
        Shortcut{QUuid::createUuid(), ShortcutAction::handOff, {ShortcutTrigger::Kind::doubleTap, 54, 0}},
    };
    // Order counts in this comparison. The fn and Option triggers and the double tap add no grab
    // of their own key. Space (49) is wanted with Control and with Option, the modifiers of the
    // two triggers, since fn is worked by right Control.
    const QList<Grab> idle{
        {Grab::Kind::key, 105, 0x100000},
        {Grab::Kind::button, 3, 0},
        {Grab::Kind::key, 9, 0x140000},
        {Grab::Kind::key, 49, 0x40000},
        {Grab::Kind::key, 49, 0x80000},
    };
    QCOMPARE(tap.monitor.wantedGrabs(), idle);
    tap.active = true;
    // Escape (53) is grabbed only while something is active; at other times it belongs to the
    // application.
    const QList<Grab> active = idle + QList<Grab>{{Grab::Kind::key, 53, 0}};
    QCOMPARE(tap.monitor.wantedGrabs(), active);

    QVERIFY(tap.monitor.start());
    QCOMPARE(tap.watch->currentGrabs(), active);
    // Having a capture callback at all is what puts the monitor into capture; refresh then passes
    // that on to the watch.
    tap.monitor.capture = [](const std::optional<ShortcutTrigger>&) {};
    tap.monitor.refresh();
    QVERIFY(tap.watch->keyboardTaken);
    // Capture adds buttons 2 and 4 only, because the Talk shortcut has button 3 grabbed already.
    const QList<Grab> capturing =
        active + QList<Grab>{{Grab::Kind::button, 2, 0}, {Grab::Kind::button, 4, 0}};
    QCOMPARE(tap.watch->currentGrabs(), capturing);
    tap.monitor.capture = nullptr;
    tap.monitor.refresh();
    QVERIFY(!tap.watch->keyboardTaken);
}

// Provides the QCoreApplication that processEvents and the thread comparison need, without a
// display.
QTEST_GUILESS_MAIN(TestHotkeyTap)
#include "tst_hotkeytap.moc"
