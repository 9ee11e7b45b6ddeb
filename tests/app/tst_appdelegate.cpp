/*
 * Starts a real AppDelegate on a ShellRig of fakes and checks which calls the delegate makes, in
 * which order, and what it writes to the diagnostic log. The fakes append plain strings to the
 * rig's log, so a typical test launches, clears that log, pokes a handler or a fake's state and
 * compares the whole list. Timers do not run by themselves: the rig keeps the delayed work and
 * runDelayed() fires it by its length in milliseconds. The diagnostic log, AppNotifications and
 * the screen-step hook belong to the process, not to a rig, so tests that read the log either look
 * at its last line or remember how long it was before.
 */
#include "LogTail.h"
#include "ShellFakes.h"
#include "TempDataFolder.h"

#include "app/AppDelegate.h"
#include "app/HotkeyDispatch.h"
#include "app/MeetingHooks.h"
#include "app/MenuActions.h"
#include "app/compose/PlatformComposition.h"
#include "app/api/AppNotifications.h"
#include "jobs/api/ScreenStepRunner.h"
#include "store/DiagnosticLog.h"
#include "dictation/ShortcutRecorder.h"

#include <QCoroTask>
#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Event = HotkeyMonitor::Event;
using EventKind = HotkeyMonitor::Event::Kind;
using Phase = DictationController::Phase;
using State = AssistantController::State;

namespace {

// Starting point for most launches: a user past the welcome, with quietInFocus on. firstLaunch
// uses plain Settings() instead and expects neither the 20 s timer of the Focus request nor a
// microphone request.
Settings onboarded()
{
    Settings settings;
    settings.hasCompletedOnboarding = true;
    settings.quietInFocus = true;
    return settings;
}

// Reads the whole diagnostic log of this process, so lines of earlier tests come back too. Callers
// take last(), or store the size first and look at mid(before). A file that cannot be opened gives
// an empty list, on which last() must not be called.
QStringList logLines()
{
    // The file is read directly from disk, so lines still held in memory have to be written out
    // first; without this the newest lines, the ones the tests want, could be absent.
    DiagnosticLog::shared().flush();
    QFile file(DiagnosticLog::shared().filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The file's closing newline makes split() return an empty last piece, which would become
        // last() if it were kept. section(' ', 1) cuts the first space-separated field: "T hotkey
        // tap started" becomes "hotkey tap started", so the tests need not know what that field
        // holds.
        if (!line.isEmpty())
            lines << QString::fromUtf8(line).section(QLatin1Char(' '), 1);
    }
    return lines;
}

// The calls after `marker`, up to the first that does not start with one
// of `prefixes`.
QStringList callsOf(const CallLog& log, const QString& prefix)
{
    // Goes through the whole log and keeps the entries that start with the prefix, in their order,
    // wherever they stand. An empty result therefore proves that no such call was logged since the
    // log was last cleared.
    QStringList out;
    for (const QString& call : log) {
        if (call.startsWith(prefix))
            out << call;
    }
    return out;
}

// Member order matters: members are destroyed in reverse, so the delegate goes before the rig
// whose services it was built on. Swapping the two would leave the delegate's destructor working
// with fakes that are gone.
struct Launched {
    std::unique_ptr<ShellRig> rig;
    std::unique_ptr<AppDelegate> app;
};

// Builds the rig, lets the test change it, then makes the delegate and runs its launch. Both
// objects live on the heap, so moving the result out to a test's "auto [rig, app]" leaves their
// addresses, and the pointers and references to them, unchanged.
Launched launch(const Settings& settings, std::function<void(ShellRig&)> tweak = {})
{
    Launched l;
    l.rig = std::make_unique<ShellRig>(settings);
    // The change has to come before services_() and the launch, because the launch already asks
    // for tokens and permissions. The default argument is an empty std::function, and calling that
    // would throw, hence the test.
    if (tweak)
        tweak(*l.rig);
    l.app = std::make_unique<AppDelegate>(l.rig->services_());
    l.app->applicationDidFinishLaunching();
    return l;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named with _data
// supplies the rows for the slot of the same name. A fresh rig is made for each row, while m_data
// is one object for the whole run.
class TestAppDelegate : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_data;

private Q_SLOTS:
    // Runs once, before the first test. The folder is made ahead of the first log line and stays
    // until the test object goes, so the log read by logLines() grows from test to test.
    void initTestCase()
    {
        m_data = std::make_unique<TempDataFolder>();
        diagnosticLog(QStringLiteral("test: started"));
    }

    void launchOrder()
    {
        // Each change opens one branch of the launch: the token leads to the account refresh,
        // microphone 0 to the microphone request, and the missing trust to the prompt and the
        // permissions page. The key watch does not start in this rig unless a test says so, which
        // gives "needs Accessibility".
        auto [rig, app] = launch(onboarded(), [](ShellRig& r) {
            r.cloud.token = QStringLiteral("token");
            r.microphone = 0;
            r.input.isTrusted = false;
            // Gives the account refresh an answer to finish with. The memory pull stands behind
            // that refresh in the expected list, so it depends on the refresh coming to an end.
            r.cloud.onRefreshAccount.answerWith({});
        });
        // The steps in their fixed order; when each service is made on
        // first use is the delegate's own business.
        const QStringList expected{
            "fonts.register",
            "after 20000", // the Focus request
            "resultDeck.create",
            "crashReports.checkPreviousLaunch",
            "updater.start",
            "after 1000",
            "connectorSuggestions.start",
            "skillResearch.start",
            "stickyCards.load",
            "peepPrompt.watch",
            "daySuggestions.start",
            "after 3000",
            "after 6000",
            "wake.watch",
            "statusItem.setState Vimsel",
            "shortcutRecorder.hooks",
            "memory.pullFromCloud", // after the account refresh
            "promptBundle.loadCache",
            "routines.start",
            "pointer.watch",
            "recovery.recoverInterrupted",
            "recovery.recoverAll",
            "detector.start",
            "library.start",
            "hotkeys.start",
            "cursor.setMode 0",
            "statusItem.setState Vimsel, needs Accessibility",
            "microphone.request",
            "windows.showSettings " + QString::number(int(SettingsNavigation::Tab::permissions)),
            "after 0", // what the first window does not need
        };
        QStringList steps = rig->log;
        // Entries that start with "make " record when a service is created. They are taken out of
        // a copy, so the comparison covers only the steps whose order is fixed and a change in
        // lazy creation does not fail it.
        steps.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("make ")); });
        QCOMPARE(steps, expected);
        QCOMPARE(rig->cloud.onRefreshAccount.count(), 1);
        QCOMPARE(rig->input.prompts, 1); // after onboarding, the desktop's prompt
        QVERIFY(app->hotkeyDispatch().retrying());
        QVERIFY(app->flowBar());
        const QStringList lines = logLines();
        // The prefix fixes the order of the fields and the values set above: isTrusted false shows
        // as ax=false and microphone 0 as mic=0. It ends at "pid=" because the process number
        // differs from run to run, and the path is only checked to be there.
        QVERIFY(lines.last().startsWith(QStringLiteral("hotkey tap failed | ax=false listen=true post=true mic=0 screen=true pid=")));
        QVERIFY(lines.last().contains(QStringLiteral(" path=")));

        // The delayed steps.
        rig->log.clear();
        rig->runDelayed(0);
        // The recogniser's model waits for the first take.
        QCOMPARE(rig->log, QStringList({"trayStandIn.show", "cursor.setEnabled true", "virtualNotch.start",
                                        "browserSetup.refreshCopy", "notchDrop.start", "meetingCountdown.start",
                                        "helperDock.start", "connectivity.start", "talkAI.prewarmOffline",
                                        "flowBar.prepare"}));
        rig->log.clear();
        // The timers are fired from the shortest to the longest, as they would run in life, so the
        // order of the four entries below is also the order a user would see. Each entry must
        // appear once and nothing else may.
        rig->runDelayed(1000);
        rig->runDelayed(3000);
        rig->runDelayed(6000);
        QCOMPARE(rig->log, QStringList({"windows.captureVisibility true", "whatsNew.showIfUpdated",
                                        "assistant.offerInterruptedQuestion",
                                        "homePanel.showMorningBrief"}));

        // The screen-step hook reaches the assistant, and answers without it.
        bool ok = false;
        QString message;
        screenStepRunner()(QStringLiteral("click"), true, [&](bool s, const QString& m) {
            ok = s;
            message = m;
        });
        QVERIFY(ok);
        // The hook is a global function that outlives the delegate. After the delegate is gone it
        // must still call back, with a failure and a reason, or the caller would wait for an
        // answer for ever. Since ok is true from the first call, finding it false also proves that
        // the second callback ran.
        app.reset();
        screenStepRunner()(QStringLiteral("click"), true, [&](bool s, const QString& m) {
            ok = s;
            message = m;
        });
        QVERIFY(!ok);
        QCOMPARE(message, QStringLiteral("Vimsel isn't ready"));
    }

    void firstLaunch()
    {
        auto [rig, app] = launch(Settings(), [](ShellRig& r) {
            r.microphone = 0;
            r.input.isTrusted = false;
        });
        // A new user must not be met by system prompts before the welcome has explained them. The
        // trust and microphone are missing just as in launchOrder, yet nothing is asked; and
        // without a token there is no account refresh and so no memory pull.
        QVERIFY(!rig->log.contains("after 20000"));
        QVERIFY(!rig->log.contains("microphone.request"));
        QVERIFY(!rig->log.contains("memory.pullFromCloud"));
        QCOMPARE(rig->cloud.onRefreshAccount.count(), 0);
        QCOMPARE(rig->input.prompts, 0);
        // The welcome is the last step; the drawn notch waits for it.
        QCOMPARE(rig->log.mid(rig->log.size() - 2), QStringList({"windows.showWelcome", "after 0"}));
        // The morning brief never opens over the welcome of a new user.
        rig->log.clear();
        // Firing both waits by hand covers the time after the welcome opened. The 6000 timer is
        // the one that would bring the morning brief for a user past onboarding, as launchOrder
        // shows.
        rig->runDelayed(0);
        rig->runDelayed(6000);
        QVERIFY2(!rig->log.contains("homePanel.showMorningBrief"), qPrintable(rig->log.join(u'\n')));

        // "vimsel.showOnboarding" shows the welcome again.
        rig->log.clear();
        // The request travels through the process-wide notifier and not through a fake, so this
        // also checks that the delegate is connected to it. The exact list shows that one post
        // opens the welcome once.
        AppNotifications::shared().postShowOnboarding();
        QCOMPARE(rig->log, QStringList({"windows.showWelcome"}));
    }

    // The home window standing in for a missing tray, the drawn notch and
    // the rest wait for the first window's first frame, the stand-in behind
    // it. With no window at launch the stand-in is the first, at the next
    // turn, and the rest waits for its frame.
    void trayStandInAfterTheFirstFrame_data()
    {
        QTest::addColumn<bool>("newUser");
        QTest::newRow("a new user's welcome") << true;
        QTest::newRow("no window at launch") << false;
    }

    void trayStandInAfterTheFirstFrame()
    {
        QFETCH(bool, newUser);
        // These are real windows, because the test depends on frameSwapped, which Qt Quick emits
        // only after a frame has really been drawn. They are declared before the rig and the
        // delegate and so outlive both, as the rig keeps a pointer to one and the service below a
        // reference to the other.
        QQuickWindow first;
        QQuickWindow standIn;
        for (QQuickWindow* window : {&first, &standIn})
            window->resize(200, 120);
        // Does by hand what launch() does, because the services must be changed after services_()
        // has returned them and before the delegate is constructed with them.
        ShellRig rig(newUser ? Settings() : onboarded());
        rig.shownWindow = &first;
        AppServices services = rig.services_();
        services.shell.showTrayStandIn = [&rig, &standIn](bool behind) {
            rig.log << (behind ? QStringLiteral("trayStandIn.show behind") : QStringLiteral("trayStandIn.show"));
            standIn.show();
        };
        AppDelegate app(services);
        // Both spies are connected before the launch, so the count starts at zero and the very
        // first frame of either window is included.
        QSignalSpy firstFrames(&first, &QQuickWindow::frameSwapped);
        QSignalSpy standInFrames(&standIn, &QQuickWindow::frameSwapped);
        app.applicationDidFinishLaunching();
        QCOMPARE(first.isVisible(), newUser);
        QVERIFY(!standIn.isVisible());
        // indexOf() compares whole entries, so "trayStandIn.show" does not match "trayStandIn.show
        // behind". It gives -1 for a call not made yet, which is why the waits below test for >=
        // 0.
        const auto index = [&rig](const char* call) { return rig.log.indexOf(QString::fromLatin1(call)); };
        if (newUser) {
            QVERIFY(!rig.log.contains("after 0"));
            // Keeps the event loop running until the call appears, for 20 s at most, and goes on
            // as soon as it does. The long limit costs nothing when drawing is quick and leaves
            // room for slow software rendering.
            QTRY_VERIFY_WITH_TIMEOUT(index("trayStandIn.show behind") >= 0, 20000);
            QVERIFY(firstFrames.count() > 0);
        } else {
            QCOMPARE(rig.log.last(), QStringLiteral("after 0"));
            rig.runDelayed(0);
            QVERIFY(index("trayStandIn.show") >= 0);
            QVERIFY(!rig.log.contains("virtualNotch.start"));
            QTRY_VERIFY_WITH_TIMEOUT(index("virtualNotch.start") >= 0, 20000);
            QVERIFY(standInFrames.count() > 0);
        }
        QVERIFY(standIn.isVisible());
        QVERIFY(index("virtualNotch.start") > index(newUser ? "trayStandIn.show behind" : "trayStandIn.show"));
        // The second's wait for a window never drawn runs none of it again.
        rig.runDelayed(AppDelegate::firstFrameWaitMs);
        // Two triggers lead to the same work, the first frame and the fallback wait. The frame has
        // already come here, so firing the wait must change nothing; a second entry would mean
        // that the one does not cancel the other.
        QCOMPARE(rig.log.count("virtualNotch.start"), 1);
        QCOMPARE(rig.log.count("trayStandIn.show") + rig.log.count("trayStandIn.show behind"), 1);
    }

    // The plain good case: the key watch starts at the first try, so there is no settings page, no
    // retry and a Ready icon straight after the launch.
    void trustedLaunchOpensNoWindow()
    {
        auto [rig, app] = launch(onboarded(), [](ShellRig& r) { r.hotkeysStart = true; });
        QVERIFY(callsOf(rig->log, "windows.").isEmpty());
        QVERIFY(!app->hotkeyDispatch().retrying());
        QCOMPARE(app->statusIconState(), OrbMark::MenuBarState::Ready);
        // Takes fields 0 to 3 of the last line: "hotkey", "tap", "started" and "|". The values
        // after the bar are left out of the comparison.
        QCOMPARE(logLines().last().section(QLatin1Char(' '), 0, 3), QStringLiteral("hotkey tap started |"));
    }

    // The Focus request must not interrupt a take. While dictation is recording each check puts
    // itself off, up to a limit, after which the request is dropped for this launch.
    void focusRequestWaitsForQuiet()
    {
        auto [rig, app] = launch(onboarded());
        rig->dictation->setPhase(Phase::recording());
        // Busy: 20 s, then up to 20 more tries 30 s apart.
        int checks = 0;
        rig->log.clear();
        for (int delay : {20000, 30000}) {
            // Fires a delay for as long as one of that length is queued. A busy check at 20000
            // queues one of 30000, and that one queues the next, so the loop ends only because the
            // number of tries is limited.
            while (std::any_of(rig->delayed.cbegin(), rig->delayed.cend(),
                               [delay](const auto& d) { return d.first == delay; })) {
                rig->runDelayed(delay);
                ++checks;
            }
        }
        // One check at 20 s and twenty at 30 s intervals make 21. That is 20 + 20 x 30 = 620 s
        // after the launch, and still no request was made.
        QCOMPARE(checks, 21);
        QVERIFY(!rig->log.contains("focus.request"));

        // Quiet at the first check: asked at once.
        auto [quiet, quietApp] = launch(onboarded());
        // A second rig with its own log and timers, whose dictation is idle. The check after 20 s
        // asks directly, and the missing "after 30000" shows that no further try is queued once
        // the request was made.
        quiet->runDelayed(20000);
        QVERIFY(quiet->log.contains("focus.request"));
        QVERIFY(!quiet->log.contains("after 30000"));
    }

    // retryTick() is called directly, so the test needs no real time. The rig's permissions are
    // all given and only the start of the watch fails, which keeps the retry going from tick to
    // tick.
    void hotkeyRetry()
    {
        Settings settings = onboarded();
        settings.triggerKey = TriggerKey::fn;
        auto [rig, app] = launch(settings);
        HotkeyDispatch& dispatch = app->hotkeyDispatch();
        QVERIFY(dispatch.retrying());
        // The log already holds the failure line of the launch and the lines of earlier tests.
        // Counting from this position leaves only what the ticks add.
        const qsizetype before = logLines().size();
        for (int i = 0; i < 40; ++i)
            dispatch.retryTick();
        QStringList retries = logLines().mid(before);
        // Once, then only when a permission changes.
        QCOMPARE(retries.size(), 1);
        QVERIFY(retries[0].startsWith(QStringLiteral("hotkey tap retry failed | ax=true")));
        QVERIFY(dispatch.retrying());
        // Changes one permission and nothing else. The next tick sees a state other than the one
        // last logged and writes a second line; the 39 after it see the same state again and write
        // none, so 80 ticks give two lines.
        rig->input.listen = false;
        for (int i = 0; i < 40; ++i)
            dispatch.retryTick();
        retries = logLines().mid(before);
        QCOMPARE(retries.size(), 2);
        QVERIFY(retries[1].startsWith(QStringLiteral("hotkey tap retry failed | ax=true listen=false")));

        QCOMPARE(app->statusIconState(), OrbMark::MenuBarState::Permission);
        // From here the fake's start succeeds, as after a user has given the permission. One tick
        // is then enough to end the retry, log the start, tell the user and change the icon.
        rig->hotkeys->startSucceeds = true;
        dispatch.retryTick();
        QVERIFY(!dispatch.retrying());
        QVERIFY(logLines().last().startsWith(QStringLiteral("hotkey tap started |")));
        // The expected text is built from triggerKeysTitle(), so it follows the trigger chosen in
        // the settings above and whatever name the platform gives that key.
        QCOMPARE(rig->dictation->messages.last(),
                 QStringLiteral("Ready \u2013 hold ") + settings.triggerKeysTitle() +
                     QStringLiteral(" to dictate"));
        // The icon leaves the permission state as the tap starts.
        QCOMPARE(app->statusIconState(), OrbMark::MenuBarState::Ready);
    }

    // A desktop that can never give the key watch (Wayland) is not asked
    // again, and Settings does not open for what it cannot give: the tray
    // says it instead.
    void noRetryWhereKeysCannotBeWatched()
    {
        // The trust is missing just as in launchOrder, where that opens the permissions page. Here
        // hotkeysStartLater is false, so a later try could not succeed either, and that takes
        // precedence over the missing trust.
        auto [rig, app] = launch(onboarded(), [](ShellRig& r) {
            r.hotkeysStartLater = false;
            r.input.isTrusted = false;
        });
        QCOMPARE(rig->log.count(QStringLiteral("hotkeys.start")), 1);
        QVERIFY(!app->hotkeyDispatch().retrying());
        QVERIFY(logLines().last().startsWith(QStringLiteral("hotkey tap failed |")));
        QCOMPARE(callsOf(rig->log, QStringLiteral("windows.")), QStringList());
        QCOMPARE(callsOf(rig->log, QStringLiteral("notify ")),
                 QStringList{QStringLiteral("notify Dictation keys can't be watched on this desktop.")});
    }

    // The rows fix who gets Escape when several things could take it: first the assistant,
    // listening or answering, then a recording, then marks on the screen. With none of these the
    // cancel still goes to dictation.
    void escape_data()
    {
        QTest::addColumn<int>("assistant"); // AssistantController::State::Kind
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<QString>("expected");

        const int idle = int(State::Kind::idle);
        const QString cancel = "dictation.handle " + QString::number(int(EventKind::cancel));
        QTest::newRow("listening") << int(State::Kind::listening) << false << false
                                   << "assistant.cancelListening";
        // All three inputs are set at once, yet only the assistant is stopped. The recording and
        // the marks stay for a second press, since the exact comparison allows no further call.
        QTest::newRow("answering") << int(State::Kind::answer) << true << true
                                   << "assistant.stopEverything";
        QTest::newRow("nothing on screen") << idle << false << false << cancel;
        // A running take is cancelled before the marks are cleared, so one press does not remove
        // both. The next row has the same marks without the recording, and there they are cleared.
        QTest::newRow("marks while recording") << idle << true << true << cancel;
        QTest::newRow("marks") << idle << false << true << "clearTray.clearEverything";
    }

    void escape()
    {
        QFETCH(int, assistant);
        QFETCH(bool, recording);
        QFETCH(bool, marks);
        QFETCH(QString, expected);
        auto [rig, app] = launch(onboarded());
        // The column holds an int, so it is turned back into a kind here. The state is written
        // into the fakes first and the log cleared after, which leaves only what the cancel event
        // itself causes.
        rig->assistant->current = State::of(State::Kind(assistant));
        if (recording)
            rig->dictation->currentPhase = Phase::recording();
        rig->board.marks = marks;
        rig->log.clear();
        rig->hotkeys->handler(Event::of(EventKind::cancel));
        QCOMPARE(rig->log, QStringList{expected});
    }

    // hasSomethingToCancel() tells whether Escape has any use at the moment, and the monitor
    // reaches the same answer through isActive. The sources are switched on one after the other,
    // so that each is shown to be enough on its own.
    void escapeClaim()
    {
        auto [rig, app] = launch(onboarded());
        HotkeyDispatch& dispatch = app->hotkeyDispatch();
        QVERIFY(!dispatch.hasSomethingToCancel());
        QVERIFY(!rig->hotkeys->isActive());

        auto panel = std::make_unique<QWindow>();
        rig->resultCard.window = panel.get();
        QVERIFY(!dispatch.hasSomethingToCancel()); // a card panel off the stack
        // The card's window is the same as one line earlier; only its place in the notch's held
        // list is new. So it is being on that stack that counts, not the mere existence of the
        // panel.
        rig->notch.held.append(panel.get());
        QVERIFY(dispatch.hasSomethingToCancel());
        rig->notch.held.clear();
        rig->services.overlayMarks = 1;
        QVERIFY(dispatch.hasSomethingToCancel());
        // The marks are taken away before the phases are tried, otherwise the checks below would
        // pass because of them and prove nothing about dictation.
        rig->services.overlayMarks = 0;
        // A take being processed can be cancelled too.
        rig->dictation->currentPhase = Phase::processing();
        QVERIFY(dispatch.hasSomethingToCancel());
        rig->dictation->currentPhase = Phase::recording();
        QVERIFY(rig->hotkeys->isActive());
    }

    // Rows for the way from a shortcut, pressed or released, to the call it makes. Shortcuts that
    // are held act on both edges, while those that switch or do something once act on the press
    // only and expect an empty list on release.
    void shortcuts_data()
    {
        QTest::addColumn<ShortcutAction>("action");
        QTest::addColumn<bool>("down");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QStringList>("expected");

        const Phase idle = Phase::idle();
        const QString down = "dictation.handle " + QString::number(int(EventKind::triggerDown));
        const QString up = "dictation.handle " + QString::number(int(EventKind::triggerUp));
        QTest::newRow("dictate down") << ShortcutAction::dictate << true << idle << QStringList{down};
        QTest::newRow("dictate up") << ShortcutAction::dictate << false << idle << QStringList{up};
        // Hands-free is a switch whose effect depends on the phase: idle or a message on show
        // begins a take, recording finishes it, and processing does nothing, since the last take
        // is still being worked on. The release is ignored, or it would end the take just begun.
        QTest::newRow("hands-free idle") << ShortcutAction::handsFree << true << idle
                                         << QStringList{"dictation.begin dictation handsFree"};
        QTest::newRow("hands-free after a message")
            << ShortcutAction::handsFree << true << Phase::message("hi")
            << QStringList{"dictation.begin dictation handsFree"};
        QTest::newRow("hands-free recording") << ShortcutAction::handsFree << true << Phase::recording()
                                              << QStringList{"dictation.finish"};
        QTest::newRow("hands-free processing") << ShortcutAction::handsFree << true
                                               << Phase::processing() << QStringList();
        QTest::newRow("hands-free release") << ShortcutAction::handsFree << false << idle << QStringList();
        // Talk is held: the press starts listening and the release stops it. Writing from the
        // screen starts the same way but with its own purpose, while hands-free talk leaves it to
        // the assistant to switch on or off.
        QTest::newRow("talk down") << ShortcutAction::talk << true << idle
                                   << QStringList{"assistant.startListening talk"};
        QTest::newRow("talk up") << ShortcutAction::talk << false << idle
                                 << QStringList{"assistant.stopListening"};
        QTest::newRow("write down") << ShortcutAction::writeFromScreen << true << idle
                                    << QStringList{"assistant.startListening write"};
        QTest::newRow("hands-free talk") << ShortcutAction::handsFreeTalk << true << idle
                                         << QStringList{"assistant.toggleHandsFree"};
        QTest::newRow("type prompt") << ShortcutAction::typePrompt << true << idle
                                     << QStringList{"textPrompt.show"};
        QTest::newRow("hand off") << ShortcutAction::handOff << true << idle
                                  << QStringList{"handOff.beginRegionPick"};
        QTest::newRow("open home") << ShortcutAction::openHome << true << idle
                                   << QStringList{"windows.showSettings 0"};
        QTest::newRow("paste last") << ShortcutAction::pasteLast << true << idle
                                    << QStringList{"dictation.pasteLast"};
        // Without this rule one tap of the shortcut would paste the text twice, on the way down
        // and again on the way up.
        QTest::newRow("paste last release") << ShortcutAction::pasteLast << false << idle << QStringList();
        // A successful start is followed by a message to the user; menuPicks shows the failing
        // start, where the reason is shown in its place. The "-" stands where tabRecordings has a
        // title.
        QTest::newRow("meeting notes") << ShortcutAction::meetingNotes << true << idle
                                       << QStringList{"meetings.start -",
                                                      "dictation.message Meeting notes started."};
    }

    void shortcuts()
    {
        QFETCH(ShortcutAction, action);
        QFETCH(bool, down);
        QFETCH(Phase, phase);
        QFETCH(QStringList, expected);
        auto [rig, app] = launch(onboarded());
        rig->dictation->currentPhase = phase;
        rig->log.clear();
        rig->hotkeys->shortcutHandler(action, down, 1.5);
        // The whole log is compared, not searched, so a row fails on an extra call as well as on a
        // missing one. An empty list means that the shortcut must do nothing at all.
        QCOMPARE(rig->log, expected);
    }

    // A shortcut can be called off while it is held. Three are cancelled but only two calls
    // follow: command goes to dictation, writing from the screen to the assistant, and typePrompt
    // has nothing running that could be stopped.
    void cancelShortcut()
    {
        auto [rig, app] = launch(onboarded());
        rig->log.clear();
        rig->hotkeys->shortcutCancel(ShortcutAction::command);
        rig->hotkeys->shortcutCancel(ShortcutAction::writeFromScreen);
        rig->hotkeys->shortcutCancel(ShortcutAction::typePrompt);
        QCOMPARE(rig->log, QStringList({"dictation.handle " + QString::number(int(EventKind::cancel)),
                                        "assistant.cancelListening"}));
    }

    void penToggle()
    {
        Settings settings = onboarded();
        // Takes the Talk entries out of the list, so the hint has no trigger to name and falls
        // back to the word "Talk". remove_if() only moves the kept entries forward; erase() then
        // cuts off the rest.
        settings.customShortcuts.erase(
            std::remove_if(settings.customShortcuts.begin(), settings.customShortcuts.end(),
                           [](const Shortcut& s) { return s.action == ShortcutAction::talk; }),
            settings.customShortcuts.end());
        auto [rig, app] = launch(settings);
        rig->log.clear();
        rig->hotkeys->shortcutHandler(ShortcutAction::pointAndAsk, true, 0);
        QCOMPARE(rig->log, QStringList({"board.penOut",
                                        "dictation.message Draw to point \u00b7 then hold Talk and ask "
                                        "\u00b7 Esc clears"}));
        rig->log.clear();
        // The same press again, with no release between, puts the pen away. The state lives with
        // the pen and not with the key, and the hint is not repeated.
        rig->hotkeys->shortcutHandler(ShortcutAction::pointAndAsk, true, 0);
        QCOMPARE(rig->log, QStringList({"board.penAway 10"}));

        // With a Talk shortcut, the hint names its trigger.
        Settings withTalk = onboarded();
        Shortcut talk;
        talk.action = ShortcutAction::talk;
        talk.trigger.kind = ShortcutTrigger::Kind::modifier;
        talk.trigger.code = 0x3D;
        // Put at the front, ahead of any Talk entry the default list may hold. The check below
        // uses displayName() of this very trigger, so it does not depend on how the platform names
        // the key.
        withTalk.customShortcuts.prepend(talk);
        auto [rig2, app2] = launch(withTalk);
        rig2->hotkeys->shortcutHandler(ShortcutAction::pointAndAsk, true, 0);
        QVERIFY(rig2->dictation->messages.last().contains(QStringLiteral("then hold ") +
                                                         talk.trigger.displayName() +
                                                         QStringLiteral(" and ask")));
    }

    void settingsChanges()
    {
        auto [rig, app] = launch(onboarded());
        rig->runDelayed(0); // the cursor and the language come after the first window
        // This copy is changed step by step and stored again each time, so every setSettings()
        // differs from the one before only in the fields set just above it. That is what lets the
        // log show which field caused a call.
        Settings next = rig->store->settings();
        next.triggerKey = TriggerKey::rightOption;
        next.customShortcuts.clear();
        rig->log.clear();
        rig->store->setSettings(next);
        // The new keys are in the monitor as soon as setSettings() returns; no event loop has run
        // in between. The same holds for the shortcuts, where clearing the list has to empty the
        // monitor's list as well.
        QCOMPARE(rig->hotkeys->triggers, next.triggerKeys());
        QVERIFY(rig->hotkeys->shortcuts.isEmpty());
        QVERIFY(rig->log.isEmpty()); // the cursor and the speech language did not change

        // A new language before any take loads nothing; after one, it is
        // loaded ahead of the next take.
        next.companionCursor = false;
        next.localeID = QStringLiteral("fr-FR");
        rig->store->setSettings(next);
        QCOMPARE(rig->log, QStringList({"cursor.setEnabled false"}));
        // Stands for one complete take. setPhase() is used and not the currentPhase field, because
        // the delegate has to be told of the change to know that dictation has been used.
        rig->dictation->setPhase(Phase::recording());
        rig->dictation->setPhase(Phase::idle());
        rig->log.clear();
        next.localeID = QStringLiteral("de-DE");
        rig->store->setSettings(next);
        QCOMPARE(rig->log, QStringList({"speech.prepare de-DE"}));

        // The assistant's state moves the cursor.
        rig->log.clear();
        rig->assistant->setState(State::of(State::Kind::answer));
        rig->assistant->setState(State::of(State::Kind::listening));
        QCOMPARE(rig->log, QStringList({"cursor.setMode " + QString::number(int(CompanionCursor::Mode::speaking)),
                                        "cursor.setMode " + QString::number(int(CompanionCursor::Mode::listening))}));
    }

    void shortcutRecording()
    {
        std::unique_ptr<ShortcutRecorder> recorder;
        // The recorder needs the rig's store, which exists only once the rig is built, and its
        // hooks must be in place before the services are taken. The change function is the one
        // point where both are true.
        auto [rig, app] = launch(onboarded(), [&recorder](ShellRig& r) {
            recorder = std::make_unique<ShortcutRecorder>(*r.store);
            r.recorderHooks = PlatformComposition::shortcutRecorderHooks(*recorder);
        });
        QVERIFY(!rig->hotkeys->capture);
        // Starting the recorder puts a capture hook into the key monitor, so that the next keys
        // are recorded and not acted upon. Cancelling must take it out again, or the shortcuts
        // would stay dead.
        recorder->start(ShortcutAction::typePrompt);
        QVERIFY(rig->hotkeys->capture);
        recorder->cancel();
        QVERIFY(!rig->hotkeys->capture);

        // A captured trigger is bound and reaches the monitor at once.
        recorder->start(ShortcutAction::typePrompt);
        HotkeyMonitor::Capture capture = rig->hotkeys->capture;
        rig->hotkeys->capture = nullptr; // the monitor clears the hook before calling it
        ShortcutTrigger trigger;
        trigger.kind = ShortcutTrigger::Kind::key;
        trigger.code = 0x11;
        trigger.modifiers = 0x40000;
        capture(trigger);
        // Looks in the monitor's list and not in the store's, so the check covers the whole way
        // from the recorder to the key watch. The result is compared with cend() before it is
        // used, as find_if() returns that when nothing matches.
        const auto bound = std::find_if(rig->hotkeys->shortcuts.cbegin(), rig->hotkeys->shortcuts.cend(),
                                        [&](const Shortcut& s) { return s.trigger == trigger; });
        QVERIFY(bound != rig->hotkeys->shortcuts.cend());
        QCOMPARE(bound->action, ShortcutAction::typePrompt);
        app.reset();
    }

    // The rows give the order of precedence: dictating and writing come before a meeting, a
    // meeting before the missing key watch, and only then Ready. So a meeting being recorded hides
    // the permission state, as the third row shows.
    void statusIcon_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<bool>("tap");
        QTest::addColumn<OrbMark::MenuBarState>("state");
        using S = OrbMark::MenuBarState;
        QTest::newRow("dictating in a meeting") << Phase::recording() << true << false << S::Dictating;
        QTest::newRow("writing") << Phase::processing() << true << true << S::Writing;
        QTest::newRow("meeting without tap") << Phase::idle() << true << false << S::Recording;
        QTest::newRow("no tap") << Phase::idle() << false << false << S::Permission;
        QTest::newRow("message counts as idle") << Phase::message("Ready") << false << true << S::Ready;
    }

    void statusIcon()
    {
        QFETCH(Phase, phase);
        QFETCH(bool, meeting);
        QFETCH(bool, tap);
        QFETCH(OrbMark::MenuBarState, state);
        QCOMPARE(AppDelegate::menuBarState(phase, meeting, tap), state);
    }

    void statusIconFollowsInputsOnce()
    {
        auto [rig, app] = launch(onboarded(), [](ShellRig& r) { r.hotkeysStart = true; });
        using S = OrbMark::MenuBarState;
        // Drops the states set during the launch, so the list below starts with the first change
        // made here.
        rig->statusItem->states.clear();
        rig->video->setState(MeetingVideoRecorder::State::recording);
        QCOMPARE(app->statusIconState(), S::Recording);
        rig->dictation->setPhase(Phase::recording());
        rig->dictation->setPhase(Phase::processing());
        rig->dictation->setPhase(Phase::idle());
        app->updateStatusIcon();
        app->updateStatusIcon();
        // Six things happen and four states are set. When dictation goes idle the icon returns to
        // Recording, because the video is still running, and the two further calls change nothing
        // and so reach the status item not at all.
        QCOMPARE(rig->statusItem->states, QList<S>({S::Recording, S::Dictating, S::Writing, S::Recording}));
    }

    // The phase, the video state and the settings each feed the menu. The exact counts 1, 2 and 3
    // show that every change is reported once, so the menu is neither stale nor rebuilt twice.
    void menuFollowsItsInputs()
    {
        auto [rig, app] = launch(onboarded());
        QSignalSpy changed(app.get(), &AppDelegate::menuInputsChanged);
        rig->dictation->setPhase(Phase::recording());
        QCOMPARE(changed.count(), 1);
        rig->video->setState(MeetingVideoRecorder::State::recording);
        QCOMPARE(changed.count(), 2);
        Settings settings = app->store().settings();
        settings.companionCursor = !settings.companionCursor;
        app->store().setSettings(settings);
        QCOMPARE(changed.count(), 3);
    }

    void extensionEvents()
    {
        auto [rig, app] = launch(onboarded());
        MeetingHooks& hooks = app->meetingHooks();
        // Plays the browser extension: it calls the handler the library was given and returns the
        // JSON reply. Only the kind "meet" is answered; another kind gets ok false, while an
        // unknown event of the right kind still gets the current status.
        auto call = [&](const QJsonObject& payload, const QString& kind = QStringLiteral("meet")) {
            return rig->library->extensionHandler(kind, payload);
        };
        QCOMPARE(call({}, QStringLiteral("other")), QJsonObject({{"ok", false}}));
        const QJsonObject reply = call({{"event", "whatever"}});
        QCOMPARE(reply, QJsonObject({{"ok", true}, {"recording", false}, {"autoDetect", true}}));

        rig->log.clear();
        call({{"event", "joined"}, {"title", "Standup"}, {"participants", QJsonArray{"Ann", "Bo"}}});
        // The two events treat lists differently. "participants" is an update, so an empty list,
        // or one with an entry that is no string such as ["Ann", 3], leaves the names as they are.
        // "joined" begins anew, so its empty list clears them.
        QCOMPARE(rig->meetings->attendees, QStringList({"Ann", "Bo"}));
        call({{"event", "participants"}, {"participants", QJsonArray{}}});
        QCOMPARE(rig->meetings->attendees, QStringList({"Ann", "Bo"}));
        call({{"event", "participants"}, {"participants", QJsonArray{"Ann", 3}}});
        QCOMPARE(rig->meetings->attendees, QStringList({"Ann", "Bo"}));
        call({{"event", "joined"}, {"participants", QJsonArray{}}});
        QVERIFY(rig->meetings->attendees.isEmpty());
        call({{"event", "left"}, {"title", ""}});
        QCOMPARE(rig->log, QStringList({"detector.tab joined Standup", "detector.tab joined -",
                                        "detector.tab left -"}));

        call({{"event", "presenting"}, {"active", true}});
        QCOMPARE(rig->director->extensionPresenting, std::optional<bool>(true));
        call({{"event", "presenting"}, {"active", "yes"}});
        // A value that is not a boolean is not read as true or false but clears the earlier
        // answer, leaving the director with no word from the extension.
        QCOMPARE(rig->director->extensionPresenting, std::optional<bool>());

        // Captions: only while recording and not paused; a growing caption
        // replaces its line; a correction or another speaker starts one.
        call({{"event", "caption"}, {"speaker", "Ann"}, {"text", "Hello"}});
        QVERIFY(rig->meetings->captionLines.isEmpty());
        rig->meetings->recording = true;
        // Five captions come in while recording and three lines remain. "Good morning every" is
        // the start of the next text, so it is replaced; Bo's equal words get a line of their own;
        // "Good evening everyone" does not continue his line and starts another; the empty text is
        // dropped.
        call({{"event", "caption"}, {"speaker", "Ann"}, {"text", "Good morning every"}});
        call({{"event", "caption"}, {"speaker", "Ann"}, {"text", "Good morning everyone, let's start"}});
        call({{"event", "caption"}, {"speaker", "Bo"}, {"text", "Good morning everyone, let's start"}});
        call({{"event", "caption"}, {"speaker", "Bo"}, {"text", "Good evening everyone"}});
        call({{"event", "caption"}, {"speaker", "Bo"}, {"text", ""}});
        rig->meetings->paused = true;
        call({{"event", "caption"}, {"speaker", "Bo"}, {"text", "dropped"}});
        QStringList lines;
        for (const auto& line : rig->meetings->captionLines)
            lines << line.speaker + ": " + line.text;
        QCOMPARE(lines, QStringList({"Ann: Good morning everyone, let's start",
                                     "Bo: Good morning everyone, let's start",
                                     "Bo: Good evening everyone"}));
        Q_UNUSED(hooks);
    }

    void meetingFinished()
    {
        auto [rig, app] = launch(onboarded());
        // Nothing said: the message only.
        rig->log.clear();
        rig->meetings->onFinished(std::nullopt);
        QCOMPARE(rig->log, QStringList({"dictation.message Meeting stopped \u2013 nothing was said"}));

        // Signed out: the page opens, the note goes to the vault, no summary.
        Meeting meeting;
        meeting.id = QUuid::createUuid();
        rig->log.clear();
        // No token is set, so no summary can be asked for and the meeting goes to the notes as it
        // is. The page opened carries the meeting's id, as the store holds no recording linked to
        // it.
        rig->meetings->onFinished(meeting);
        QCOMPARE(rig->log, QStringList({"dictation.message Meeting saved",
                                        "open http://127.0.0.1:4747/watch/" + json::uuidText(meeting.id),
                                        "notes.exportMeeting"}));

        // Signed in with a linked recording: its page and its summary.
        rig->cloud.token = QStringLiteral("token");
        Recording recording;
        recording.id = QUuid::createUuid();
        // This link is what the delegate goes by: with it the page and the summary both use the
        // recording's id in place of the meeting's. The note is not exported at this point, and
        // the message says that notes are being written.
        recording.meetingID = meeting.id;
        recording.date = QDateTime::currentDateTimeUtc();
        recording.fileName = QStringLiteral("call.mov");
        rig->store->setRecordings({recording});
        rig->log.clear();
        rig->meetings->onFinished(meeting);
        QCOMPARE(rig->log, QStringList({"dictation.message Meeting saved \u2013 writing notes\u2026",
                                        "open http://127.0.0.1:4747/watch/" + json::uuidText(recording.id),
                                        "pipeline.summarizeRecording " + json::uuidText(recording.id)}));
    }

    // The setting is read at the start of each meeting, not kept from the launch: after it is
    // switched off in the store, the next start only reminds the user and says nothing of a copied
    // notice.
    void meetingStarted()
    {
        Settings settings = onboarded();
        settings.copyRecordingNotice = true;
        auto [rig, app] = launch(settings);
        rig->meetings->onStarted();
        QCOMPARE(rig->clipboard, settings.recordingNoticeText);
        QCOMPARE(rig->dictation->messages.last(),
                 QStringLiteral("Recording \u2013 notice copied, paste it in the chat"));
        settings.copyRecordingNotice = false;
        rig->store->setSettings(settings);
        rig->meetings->onStarted();
        QCOMPARE(rig->dictation->messages.last(), QStringLiteral("Recording \u2013 let people know"));
    }

    void tabRecordings()
    {
        auto [rig, app] = launch(onboarded());
        TabRecordingReceiver& tabs = app->tabReceiver();
        QCOMPARE(tabs.currentMeetingID(), std::optional<QUuid>());
        rig->log.clear();
        // With no meeting running, a tab recording starts one, without video of its own, since the
        // tab delivers that. The app hint is set for it as well, and the tab's title becomes the
        // meeting's.
        tabs.onStart(QStringLiteral("Call"));
        QCOMPARE(rig->meetings->appHint, std::optional<QString>(QStringLiteral("Google Meet")));
        QCOMPARE(rig->log, QStringList({"meetings.start Call noVideo"}));

        rig->meetings->recording = true;
        QCOMPARE(tabs.currentMeetingID(), std::optional<QUuid>(rig->meetings->meetingID));
        rig->log.clear();
        // A meeting is already running here, so no second one is started; only the director's own
        // video is stopped, which leaves the tab as the one source of pictures.
        tabs.onStart(std::nullopt);
        Recording recording;
        recording.id = QUuid::createUuid();
        recording.fileName = QStringLiteral("tab.webm");
        tabs.onFinished(recording);
        QCOMPARE(rig->log, QStringList({"director.stopVideo", "dictation.message Meet tab video saved"}));

        rig->meetings->recording = false;
        rig->log.clear();
        // The same recording finished outside a meeting stands for itself: it is transcribed and
        // its page is opened. During the meeting just above it was only reported as saved.
        tabs.onFinished(recording);
        QCOMPARE(rig->log, QStringList({"pipeline.transcribe tab.webm",
                                        "open http://127.0.0.1:4747/watch/" + json::uuidText(recording.id)}));
        // The handler returns a coroutine task; waitFor() runs an event loop until it is done,
        // which lets a plain test slot compare the reply.
        QCOMPARE(QCoro::waitFor(rig->library->tabHandler("start", std::nullopt, {}, {})), QJsonObject({{"ok", true}}));
    }

    void recovery()
    {
        auto [rig, app] = launch(onboarded(), [](ShellRig& r) {
            Meeting meeting;
            meeting.id = QUuid::createUuid();
            r.recovery.meeting = meeting;
            Recording recording;
            recording.fileName = QStringLiteral("lost.mov");
            // A meeting and two recordings are found, yet the user gets one general message, while
            // the counts go to the log as "meeting=true videos=2".
            r.recovery.recordings = {recording, recording};
        });
        QVERIFY(rig->log.contains("pipeline.transcribe lost.mov"));
        QCOMPARE(rig->dictation->messages.first(),
                 QStringLiteral("Recovered an interrupted recording \u2013 it's in your library"));
        QVERIFY(logLines().contains(QStringLiteral("recovered meeting=true videos=2")));

        // The line written just above stays in the shared log, so only what the second launch adds
        // is searched. With nothing to recover there is neither a message nor a log line.
        const qsizetype before = logLines().size();
        auto [quiet, quietApp] = launch(onboarded());
        QVERIFY(quiet->dictation->messages.isEmpty());
        QVERIFY(!logLines().mid(before).join('\n').contains(QStringLiteral("recovered")));
    }

    void menuPicks()
    {
        auto [rig, app] = launch(onboarded());
        MenuActions& actions = app->menuActions();
        // Menu entries arrive as text. A name that matches no known style or engine is ignored and
        // the earlier choice stays: after "formal" and "shouty" the style is still formal.
        actions.pickStyle(QStringLiteral("formal"));
        actions.pickStyle(QStringLiteral("shouty"));
        QCOMPARE(rig->store->settings().defaultStyle, WritingStyle::formal);
        actions.pickEngine(QStringLiteral("basic"));
        actions.pickEngine(QStringLiteral("nope"));
        QCOMPARE(rig->store->settings().cleanupEngine, CleanupEngineKind::basic);
        // Relies on the default settings holding at least one custom mode, as first() may not be
        // called on an empty list. Picking it by id forces that mode, and an empty id goes back to
        // no forced mode.
        const QUuid mode = rig->store->settings().customModes.first().id;
        actions.pickMode(json::uuidText(mode));
        QCOMPARE(rig->store->settings().forcedModeID, std::optional<QUuid>(mode));
        actions.pickMode(QString());
        QCOMPARE(rig->store->settings().forcedModeID, std::optional<QUuid>());
        // One menu covers two engines. "cloud:de" selects the cloud engine with language "de",
        // "cloud:any" the same engine with an empty language, and a plain "fr-FR" switches back to
        // the apple engine and sets the locale.
        actions.pickLanguage(QStringLiteral("cloud:de"));
        QCOMPARE(rig->store->settings().transcriptionEngine, TranscriptionEngine::cloudWhisper);
        QCOMPARE(rig->store->settings().whisperLanguage, QStringLiteral("de"));
        actions.pickLanguage(QStringLiteral("cloud:any"));
        QCOMPARE(rig->store->settings().whisperLanguage, QString());
        actions.pickLanguage(QStringLiteral("fr-FR"));
        QCOMPARE(rig->store->settings().transcriptionEngine, TranscriptionEngine::apple);
        QCOMPARE(rig->store->settings().localeID, QStringLiteral("fr-FR"));

        rig->log.clear();
        // The first toggle comes while a take is being processed and does nothing; the second
        // finds only a message on show, which counts as idle, and begins. So two toggles leave one
        // "dictation.begin" in the log.
        rig->dictation->currentPhase = Phase::processing();
        actions.toggleDictation();
        rig->dictation->currentPhase = Phase::message("x");
        actions.toggleDictation();
        rig->meetings->failure = QStringLiteral("No microphone");
        actions.toggleMeeting();
        QCOMPARE(rig->log, QStringList({"dictation.begin dictation handsFree", "meetings.start -",
                                        "dictation.message No microphone"}));
    }

    void links()
    {
        auto [rig, app] = launch(onboarded());
        MenuActions& actions = app->menuActions();
        rig->log.clear();
        actions.openLinks({QStringLiteral("VIMSEL://meetings/x"), QStringLiteral("vimsel://meetings/"),
                           QStringLiteral("vimsel://signin?email=%20a%40b.com%20")});
        // A meetings link in any case without a valid id opens the Meetings page.
        const QString meetingsPage = "windows.showSettings " + QString::number(int(SettingsNavigation::Tab::meetings));
        QCOMPARE(rig->log, QStringList({meetingsPage, meetingsPage, "windows.activate",
                                        "windows.showSettings " + QString::number(int(SettingsNavigation::Tab::account))}));
        QCOMPARE(rig->cloud.signInPrefill(), std::optional<QString>(QStringLiteral("a@b.com")));

        // With the welcome window up, sign-in links bring it forward; a
        // failed browser sign-in with no window opens the account page.
        rig->windows->visible.insert(WindowHost::Window::welcome);
        rig->log.clear();
        actions.openLinks({QStringLiteral("vimsel://signin")});
        QCOMPARE(rig->log, QStringList({"windows.activate", "windows.bringToFront 1"}));
        rig->windows->visible.clear();
        rig->log.clear();
        actions.openLinks({QStringLiteral("vimsel://auth?code=x&state=y")});
        QCOMPARE(rig->cloud.onCompleteBrowserSignIn.count(), 1);
        QCOMPARE(rig->log, QStringList({"windows.activate",
                                        "windows.showSettings " + QString::number(int(SettingsNavigation::Tab::account))}));
    }

    void strayBrowserSignInIsLogged()
    {
        auto [rig, app] = launch(onboarded());
        LogTail log;
        rig->cloud.onCompleteBrowserSignIn.answerWith(
            CloudFailure::auth(QStringLiteral("That link isn't a Vimsel sign-in link.")));
        app->menuActions().openLinks({QStringLiteral("vimsel://auth?code=abc&state=def")});
        const QStringList lines = log.lines();
        QCOMPARE(lines, QStringList({"links: opening a sign-in callback",
                                     "links: the sign-in callback failed: That link isn't a Vimsel sign-in link."}));
        // The code and state in a callback link are credentials. The log may say that such a link
        // came and why it failed, but must not repeat the link itself.
        QVERIFY(!lines.join(' ').contains(QStringLiteral("abc")));
    }

    void reopenTogglesHomePanel()
    {
        auto [rig, app] = launch(onboarded());
        rig->log.clear();
        // The result says whether there was a window to bring forward. False means there was none
        // and the home panel was toggled in its place; true means the visible windows were raised.
        QVERIFY(!app->menuActions().reopen());
        QCOMPARE(rig->log, QStringList({"homePanel.toggle"}));
        // A window open (Welcome among them): it comes to the front, the panel stays shut.
        rig->windows->visible.insert(WindowHost::Window::fileTranscription);
        rig->windows->visible.insert(WindowHost::Window::welcome);
        rig->log.clear();
        QVERIFY(app->menuActions().reopen());
        QCOMPARE(rig->log, QStringList({"windows.bringToFront " + QString::number(int(WindowHost::Window::fileTranscription)),
                                        "windows.bringToFront " + QString::number(int(WindowHost::Window::welcome))}));
    }

    // Timed work still waiting when the delegate goes never runs, even from
    // a nested event loop inside its members' destruction.
    void timedWorkGoesFirst()
    {
        // Checks first that the 1000 ms work is really queued. Without it the last check would
        // pass even if the launch had never planned anything.
        auto [rig, app] = launch(onboarded());
        QVERIFY(std::any_of(rig->delayed.cbegin(), rig->delayed.cend(),
                            [](const auto& entry) { return entry.first == 1000; }));
        // Fires the timer while the window host is being destroyed, the worst moment, when parts
        // of the delegate are already gone. The capture is written "&rig = rig" because a
        // structured binding cannot be captured by plain name before C++20.
        rig->windows->whenGone = [&rig = rig] { rig->runDelayed(1000); };
        rig->log.clear();
        app.reset();
        QVERIFY(!rig->log.contains(QStringLiteral("windows.captureVisibility true")));
    }

    void quitting()
    {
        // No meeting: at once.
        {
            auto [rig, app] = launch(onboarded());
            QSignalSpy ready(app.get(), &AppDelegate::quitReady);
            rig->log.clear();
            app->requestQuit();
            QCOMPARE(ready.size(), 1);
            QCOMPARE(rig->log, QStringList({"crashReports.markCleanExit"}));
            // Settings may still be waiting to be saved when the user quits, so by the time
            // quitReady is sent the file must be on disk.
            QVERIFY(QFile::exists(rig->store->directory() + QStringLiteral("/settings.json")));
            // What waited for the first frame (the decoder's load among it)
            // does not start on the way out.
            rig->log.clear();
            rig->runDelayed(0);
            QCOMPARE(rig->log, QStringList());
        }
        // A meeting being recorded is stopped and handed on first.
        auto [rig, app] = launch(onboarded());
        QSignalSpy ready(app.get(), &AppDelegate::quitReady);
        rig->meetings->recording = true;
        rig->log.clear();
        app->requestQuit();
        // A second request while the meeting is still stopping must not stop it again or announce
        // the quit twice. The log below holds one "meetings.stop", and the clean exit is marked
        // only after "meetings.stopped".
        app->requestQuit();
        QCOMPARE(ready.size(), 0);
        // Stopping takes turns of the event loop, so the signal has not come when requestQuit()
        // returns. wait() runs the loop for up to 5 s and gives false if it never comes.
        QVERIFY(ready.wait(5000));
        QCOMPARE(rig->log, QStringList({"meetings.stop", "meetings.stopped", "crashReports.markCleanExit"}));
    }
};

// Supplies main() with the application object the windows above need. The moc file is included
// afterwards because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
