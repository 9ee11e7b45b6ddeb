/*
 * Drives the video side of a meeting with fakes and a hand-moved clock, and checks which capture
 * the director asks for and what note it shows. A test sets up windows, begins, and moves time
 * with tick(); window reads run on pool threads, so settle() has to run before their results can
 * be checked. The outcome is read from the recorder's list of calls, the director's source and its
 * note. GatedWindows can hold reads and ScriptedRecorder can hold a switch, which lets a test
 * place a stop or a change in the middle of either.
 */
#include "AwaitTask.h"
#include "FakeAccessibilityTree.h"
#include "FakeClock.h"
#include "FakeDisplayList.h"
#include "FakeWindowList.h"

#include "kit/Latch.h"
#include "meetings/CallVideoDirector.h"
#include "meetings/CaptureRequest.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace vimsel;
using Window = platform::WindowList::Window;
using Source = MeetingVideoDirector::Source;
using State = MeetingVideoRecorder::State;

// Lets notes_data() use an optional string as a column type; the macro has to stand at global
// scope.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A recorder that notes what it is told; a switch may be held open.
class ScriptedRecorder final : public MeetingVideoRecorder {
public:
    State state() const override { return current; }
    bool privacyPaused() const override { return privacy; }
    // The call is noted in any state, but the request is taken only when idle: a second start
    // shows up in `calls` while `started` keeps the first request.
    void start(const CaptureRequest& request) override
    {
        calls << QStringLiteral("start");
        if (current == State::idle) {
            started = request;
            current = State::recording;
        }
    }
    // QCoro runs a task's body at the call, up to the first suspension, so the call is noted and
    // the state is idle before the result is awaited.
    QCoro::Task<std::optional<Recording>> stop() override
    {
        calls << QStringLiteral("stop");
        current = State::idle;
        co_return std::nullopt;
    }
    QCoro::Task<> cancel() override
    {
        calls << QStringLiteral("cancel");
        current = State::idle;
        co_return;
    }
    QCoro::Task<> pause() override
    {
        calls << QStringLiteral("pause");
        co_return;
    }
    QCoro::Task<> resume() override
    {
        calls << QStringLiteral("resume");
        co_return;
    }
    QCoro::Task<> privacyPause() override
    {
        calls << QStringLiteral("privacyPause");
        privacy = true;
        co_return;
    }
    void privacyResume() override
    {
        calls << QStringLiteral("privacyResume");
        privacy = false;
    }
    // Notes the switch before it may block, so a test can see one still in flight. The text reads
    // "switch display 1" or "switch window 3", with " cropped" added when a crop comes along.
    QCoro::Task<> switchSource(CaptureRequest::Source source, std::optional<QRectF> crop) override
    {
        if (const auto* display = std::get_if<CaptureRequest::Display>(&source))
            calls << QStringLiteral("switch display %1").arg(display->id);
        else
            calls << QStringLiteral("switch window %1%2")
                         .arg(std::get<CaptureRequest::Window>(source).window.id)
                         .arg(crop ? QStringLiteral(" cropped") : QString());
        if (holdSwitch) {
            co_await holdSwitch->wait();
        }
    }

    State current = State::idle;
    bool privacy = false;
    std::optional<CaptureRequest> started;
    QStringList calls;
    // Null by default, so switches return at once; a closed latch keeps them waiting until it
    // opens.
    std::shared_ptr<Latch> holdSwitch;
};

// The window list, with reads that can be held on their pool thread.
class GatedWindows final : public platform::WindowList {
public:
    test::FakeWindowList list;
    std::atomic<bool> gated = false;
    // Reads waiting at the gate.
    std::atomic<int> held = 0;
    // Starts without permits, so a gated read blocks until the test releases one.
    QSemaphore gate;

    std::vector<Window> onScreen() override { return list.onScreen(); }
    std::optional<quint64> activeWindow() override { return list.activeWindow(); }
    Clients clients() override { return list.clients(); }
    std::vector<Window> allWindows(bool overrideRedirect) override
    {
        if (gated) {
            // Counted before blocking, so settle() can tell a read parked here from one still
            // working. The list is read after the gate: a held read returns the windows as they
            // are at its release.
            ++held;
            gate.acquire();
            --held;
        }
        return list.allWindows(overrideRedirect);
    }
    std::optional<QString> windowTitle(quint64 id) override { return list.windowTitle(id); }
};

// The windows share pid 4242, the key under which a test files an accessibility tree, and an
// origin of (100, 50), which a crop is measured from.
Window callWindow(quint64 id, const QString& appID, const QString& title)
{
    Window made;
    made.id = id;
    made.pid = 4242;
    made.appID = appID;
    made.ownerName = appID;
    made.title = title;
    made.bounds = QRect(100, 50, 1280, 800);
    return made;
}

const QString meetTitle = QStringLiteral("Meet - abc-defg-hij - Chromium");

} // namespace

class TestCallVideoDirector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_windows = std::make_unique<GatedWindows>();
        m_displays = std::make_unique<test::FakeDisplayList>();
        m_tree = std::make_unique<test::FakeAccessibilityTree>();
        m_clock = std::make_unique<test::FakeClock>();
        m_recorder = std::make_unique<ScriptedRecorder>();
        m_director = std::make_unique<CallVideoDirector>(
            CallVideoDirector::Services{*m_recorder, {*m_windows, *m_displays, *m_tree}, *m_clock});
        m_notes.clear();
        // An absent note is logged as an empty string, so clearing the note leaves an entry too.
        m_director->onStatusChanged = [this] { m_notes << m_director->videoNote().value_or(QString()); };
    }

    void cleanup()
    {
        // A test that failed halfway may leave reads at the gate. Later reads are let through, the
        // waiting ones get more permits than the tests ever hold back, and settle() sees them
        // finish while the director and the fakes still exist.
        m_windows->gated = false;
        m_windows->gate.release(100);
        settle();
        m_director.reset();
    }

    void notes_data()
    {
        QTest::addColumn<std::optional<QString>>("hint");
        QTest::addColumn<QString>("looking");
        QTest::addColumn<QString>("waiting");
        // U+2068 and U+2069 are Unicode's isolate marks: they keep a name in a right-to-left
        // script from reordering the sentence around it.
        QTest::newRow("a hint") << std::optional<QString>("Zoom") << QStringLiteral("Looking for the \u2068Zoom\u2069 window\u2026")
                                << QStringLiteral("Video starts when the \u2068Zoom\u2069 window appears");
        QTest::newRow("no hint") << std::optional<QString>() << QStringLiteral("Looking for the meeting window\u2026")
                                 << QStringLiteral("Video starts when the meeting window appears");
        // 43 characters go in and 40 are kept: the cut falls before "bcd", with no ellipsis in its
        // place.
        const QString longHint = QString(40, QLatin1Char('a')) + QStringLiteral("bcd");
        QTest::newRow("a long hint") << std::optional<QString>(longHint)
                                     << QStringLiteral("Looking for the \u2068") + QString(40, QLatin1Char('a')) + QStringLiteral("\u2069 window\u2026")
                                     << QStringLiteral("Video starts when the \u2068") + QString(40, QLatin1Char('a'))
                                            + QStringLiteral("\u2069 window appears");
    }

    // A call window that never shows up: the director keeps waiting and
    // says so until the meeting stops, which only resets.
    void notes()
    {
        QFETCH(std::optional<QString>, hint);
        m_director->begin(QUuid::createUuid(), std::nullopt, hint);
        // Checked before the event loop runs, so begin() itself has to set the source and the
        // first note. The look-up then finds no window, and the note changes from looking to
        // waiting.
        QCOMPARE(m_director->source(), Source::waitingForWindow);
        QVERIFY(!m_notes.isEmpty());
        QTEST(m_notes.first(), "looking");
        settle();
        QTEST(*m_director->videoNote(), "waiting");
        for (int i = 0; i < 3; ++i)
            tick();
        QCOMPARE(m_director->source(), Source::waitingForWindow);
        QTEST(*m_director->videoNote(), "waiting");
        test::awaitTask(m_director->stop());
        QCOMPARE(m_director->source(), Source::none);
        QCOMPARE(m_director->videoNote(), std::optional<QString>());
        QVERIFY(m_recorder->calls.isEmpty());
        // A timer left over would keep the director looking for the window of a meeting that has
        // ended.
        QCOMPARE(m_clock->pendingCount(), size_t(0));
    }

    // The window appears later: one capture of it with the meeting request.
    void startsWhenTheWindowAppears()
    {
        const QUuid meeting = QUuid::createUuid();
        m_director->begin(meeting, QStringLiteral("Weekly sync"), QStringLiteral("Google Meet"));
        settle();
        QCOMPARE(m_director->source(), Source::waitingForWindow);
        const Window meet = callWindow(7, QStringLiteral("Chromium"), meetTitle);
        m_windows->list.windows = {meet};
        m_tree->allWindows[meet.pid] = {{platform::AccessibilityTree::Node{
                                             "AXWindow", {}, {}, {}, {}, QRectF(100, 50, 1280, 800), false, false, false, 0},
                                         platform::AccessibilityTree::Node{
                                             "AXWebArea", {}, {}, {}, {}, QRectF(100, 130, 1280, 720), false, false, false, 1}}};
        // The second tick finds the capture running and must not start another.
        tick();
        tick();
        QCOMPARE(m_director->source(), Source::meetingWindow);
        QCOMPARE(m_director->videoNote(), std::optional<QString>());
        QCOMPARE(m_recorder->calls, QStringList{QStringLiteral("start")});
        const CaptureRequest& request = *m_recorder->started;
        QCOMPARE(request.source, CaptureRequest::Source(CaptureRequest::Window{meet}));
        // The web area lies at (100, 130) on the screen and the window at (100, 50), so the crop
        // starts at (0, 80) within the window and keeps the area's size of 1280 by 720.
        QCOMPARE(request.crop, std::optional<QRectF>(QRectF(0, 80, 1280, 720)));
        QCOMPARE(request.canvas, std::optional<QSize>(QSize(1920, 1080)));
        QCOMPARE(request.rotateEvery, 300.0);
        QVERIFY(request.microphone && request.systemAudio);
        QCOMPARE(request.title, QStringLiteral("Weekly sync"));
        QCOMPARE(request.meetingID, std::optional<QUuid>(meeting));
        QCOMPARE(request.maxDimension, 1920.0);
        QCOMPARE(request.framesPerSecond, 15);
        QVERIFY(m_director->isRecording());

        test::awaitTask(m_director->stop());
        QCOMPARE(m_recorder->calls.last(), QStringLiteral("stop"));
        QCOMPARE(m_director->source(), Source::none);
        QVERIFY(!m_director->isRecording());
    }

    void untitledMeetingsAreNamedByTheirStart()
    {
        m_windows->list.windows = {callWindow(3, QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"))};
        m_director->begin(QUuid::createUuid(), std::nullopt, std::nullopt);
        settle();
        QVERIFY(m_recorder->started);
        // Without a title the director makes one up, and just its beginning is compared. There is
        // no crop either, as the test sets up no accessibility tree for this window.
        QVERIFY(m_recorder->started->title->startsWith(QStringLiteral("Meeting ")));
        QCOMPARE(m_recorder->started->crop, std::optional<QRectF>());
    }

    // Look-ups overlap; a stop while one is out leaves no capture behind.
    void lateLookUpsStartNothing()
    {
        m_windows->list.windows = {callWindow(3, QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"))};
        m_windows->gated = true;
        m_director->begin(QUuid::createUuid(), std::nullopt, QStringLiteral("Zoom"));
        // The first look-up is still held when the tick sends a second. Both then find the window,
        // and a single start must come of it.
        tick();
        letReadsPass(2);
        QCOMPARE(m_recorder->calls, QStringList{QStringLiteral("start")});
        test::awaitTask(m_director->cancel());

        m_recorder->calls.clear();
        // The gate is still on, so this look-up is sent before the stop and returns after it. No
        // capture was running by then, so the recorder must not even be told to stop.
        m_director->begin(QUuid::createUuid(), std::nullopt, QStringLiteral("Zoom"));
        test::awaitTask(m_director->stop());
        letReadsPass(1);
        QVERIFY(m_recorder->calls.isEmpty());
        QCOMPARE(m_director->source(), Source::none);
    }

    // The extension's word decides while it has one; then the screen's indicators.
    void followsAPresentation()
    {
        const Window zoom = callWindow(3, QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
        m_windows->list.windows = {zoom};
        m_displays->list = {{1, "eDP-1", QRect(0, 0, 1920, 1080), true, true}};
        m_director->begin(QUuid::createUuid(), std::nullopt, QStringLiteral("Zoom"));
        settle();
        m_recorder->calls.clear();

        m_director->extensionPresenting = true;
        tick();
        QCOMPARE(m_recorder->calls, QStringList{QStringLiteral("switch display 1")});
        QCOMPARE(m_director->source(), Source::sharedScreen);
        QCOMPARE(m_director->videoNote(), QStringLiteral("Recording your shared screen"));

        // An indicator on screen counts for nothing while the extension says no.
        Window toolbar = callWindow(9, QStringLiteral("zoom"), QStringLiteral("share toolbar"));
        // An unmanaged zoom window with this title is what the director takes for a sign of
        // sharing. It stays on screen for the next steps, so what changes the outcome there is the
        // extension's answer.
        toolbar.managed = false;
        m_windows->list.overrideRedirect = {toolbar};
        m_director->extensionPresenting = false;
        tick();
        QCOMPARE(m_recorder->calls.last(), QStringLiteral("switch window 3"));
        QCOMPARE(m_director->source(), Source::meetingWindow);
        QCOMPARE(m_director->videoNote(), std::optional<QString>());

        // No answer is different from a no: with the field empty the toolbar counts again and the
        // display is filmed.
        m_director->extensionPresenting.reset();
        tick();
        QCOMPARE(m_director->source(), Source::sharedScreen);
        // Nothing has changed, so this tick adds no call; the three so far are display, window,
        // display.
        tick();
        QCOMPARE(m_recorder->calls.size(), 3);

        // Nothing is acted on while the recorder is not capturing.
        m_windows->list.overrideRedirect.clear();
        m_recorder->current = State::finishing;
        tick();
        QCOMPARE(m_recorder->calls.size(), 3);
        QCOMPARE(m_director->source(), Source::sharedScreen);
    }

    // While a switch is in flight ticks leave the capture alone, and a stop
    // meanwhile is not undone when the switch returns.
    void aSwitchInFlight()
    {
        m_windows->list.windows = {callWindow(3, QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"))};
        m_director->begin(QUuid::createUuid(), std::nullopt, QStringLiteral("Zoom"));
        settle();
        // Placed once the capture runs, so that the latch catches the first switch.
        m_recorder->holdSwitch = std::make_shared<Latch>();
        m_director->extensionPresenting = true;
        tick();
        // The answer flips while the first switch hangs. Acting on it now would start a second
        // switch on top of the first, so the list of calls must not grow.
        m_director->extensionPresenting = false;
        tick();
        QCOMPARE(m_recorder->calls, (QStringList{QStringLiteral("start"), QStringLiteral("switch display 1")}));
        // The stop comes first and the switch returns after it; what follows the switch in the
        // director must not set the source back to the shared screen.
        test::awaitTask(m_director->stop());
        m_recorder->holdSwitch->open();
        settle();
        QCOMPARE(m_director->source(), Source::none);
        QCOMPARE(m_director->videoNote(), std::optional<QString>());
    }

    // A browser call pauses while another tab shows, and a presentation
    // ends the pause before the display is filmed.
    void hidesOtherTabs()
    {
        Window meet = callWindow(7, QStringLiteral("Chromium"), meetTitle);
        m_windows->list.windows = {meet};
        m_director->begin(QUuid::createUuid(), std::nullopt, QStringLiteral("Google Meet"));
        settle();
        m_recorder->calls.clear();
        tick();
        QVERIFY(m_recorder->calls.isEmpty());

        // The same window under another title: for a browser call the title tells whether the
        // call's tab is in front.
        m_windows->list.windows.front().title = QStringLiteral("Inbox - Chromium");
        tick();
        QCOMPARE(m_recorder->calls, QStringList{QStringLiteral("privacyPause")});
        QCOMPARE(m_director->videoNote(), QStringLiteral("Video paused \u2013 \u2068Google Meet\u2069 tab hidden"));
        // Still hidden and already paused, so the pause is not asked for again.
        tick();
        QCOMPARE(m_recorder->calls.size(), 1);

        m_windows->list.windows.front().title = meetTitle;
        tick();
        QCOMPARE(m_recorder->calls.last(), QStringLiteral("privacyResume"));
        QCOMPARE(m_director->videoNote(), std::optional<QString>());

        // A window that is gone counts as a hidden tab.
        m_windows->list.windows.clear();
        tick();
        QCOMPARE(m_recorder->calls.last(), QStringLiteral("privacyPause"));

        // The window is back but on another tab, so the resume expected below can come only from
        // the presentation. It has to precede the switch, or the display would be filmed while the
        // recorder is paused.
        m_windows->list.windows = {meet};
        m_windows->list.windows.front().title = QStringLiteral("Inbox - Chromium");
        m_director->extensionPresenting = true;
        m_recorder->calls.clear();
        tick();
        QCOMPARE(m_recorder->calls, (QStringList{QStringLiteral("privacyResume"), QStringLiteral("switch display 1")}));
        // The tab is not checked while the display is filmed.
        tick();
        QCOMPARE(m_recorder->calls.size(), 2);
        QCOMPARE(m_director->source(), Source::sharedScreen);
    }

    void nativeWindowsAreNeverPrivacyPaused()
    {
        m_windows->list.windows = {callWindow(3, QStringLiteral("teams-for-linux"), QStringLiteral("Weekly call"))};
        m_director->begin(QUuid::createUuid(), std::nullopt, std::nullopt);
        settle();
        // A browser window would be paused at such a change; in a native app another title does
        // not mean a hidden tab.
        m_windows->list.windows.front().title = QStringLiteral("Chat");
        tick();
        tick();
        QCOMPARE(m_recorder->calls, QStringList{QStringLiteral("start")});
    }

    void forwardsPausesAndCancels()
    {
        m_windows->list.windows = {callWindow(3, QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"))};
        m_director->begin(QUuid::createUuid(), std::nullopt, std::nullopt);
        settle();
        // Neither call is awaited. The scripted recorder notes them without suspending, so their
        // order holds up to the cancel.
        m_director->pause();
        m_director->resume();
        // stopVideo() ends the capture through the recorder's cancel, where the director's stop()
        // goes through its stop.
        test::awaitTask(m_director->stopVideo());
        QCOMPARE(m_recorder->calls, (QStringList{QStringLiteral("start"), QStringLiteral("pause"),
                                                 QStringLiteral("resume"), QStringLiteral("cancel")}));
        QCOMPARE(m_director->source(), Source::none);
        // Tests that the optional is empty; a stored false would fail here.
        QVERIFY(!m_director->extensionPresenting);
    }

private:
    // Runs the pool's reads to their end (but those held at the gate) and
    // delivers their results, and those of the reads they lead to.
    void settle()
    {
        // A delivered result can send another read, so waiting for the pool and running events is
        // repeated; ten rounds bound the chain. A held read keeps its pool thread busy, so it is
        // left out of the wait, which would otherwise run to its limit. At the limit a round goes
        // on to the events without failing.
        for (int i = 0; i < 10; ++i) {
            const QDeadlineTimer limit(10000);
            while (QThreadPool::globalInstance()->activeThreadCount() > m_windows->held && !limit.hasExpired())
                QThread::msleep(1);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    // Lets `count` reads held at the gate go on, and settles.
    void letReadsPass(int count)
    {
        // Waits for the reads to arrive first, since a spare permit would let a later read slip
        // through the gate. The count has to cover all held reads, because the next wait is for
        // none left.
        QTRY_COMPARE_WITH_TIMEOUT(m_windows->held.load(), count, 20000);
        m_windows->gate.release(count);
        QTRY_COMPARE_WITH_TIMEOUT(m_windows->held.load(), 0, 20000);
        settle();
    }

    void tick()
    {
        // The tests take a step of 1.5 seconds as time enough for the director to look again.
        m_clock->advance(1.5);
        settle();
    }

    // The director is declared after the fakes it works on, so it is destroyed before them.
    std::unique_ptr<GatedWindows> m_windows;
    std::unique_ptr<test::FakeDisplayList> m_displays;
    std::unique_ptr<test::FakeAccessibilityTree> m_tree;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<ScriptedRecorder> m_recorder;
    std::unique_ptr<CallVideoDirector> m_director;
    // The note at each change of the status.
    QStringList m_notes;
};

QTEST_GUILESS_MAIN(TestCallVideoDirector)

#include "tst_callvideodirector.moc"
