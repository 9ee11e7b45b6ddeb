/*
 * Drives a FlowBarController with fake sources, a fake clock and a fake window, and checks when
 * the island appears, where it goes, which clicks it takes and how it recovers when it fails to
 * show. A test changes a source, advances the clock and then reads the layout, the window's call
 * list or the log. Showing takes two steps: the window comes to the front at once, and the layout
 * turns visible on the next turn, which clock.advance(0) stands for. Hiding runs the other way
 * round, with the window going out after a delay. Nothing draws here, so a test that runs past the
 * check after a show has to report a drawing itself.
 */
#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeDictationController.h"
#include "FakeJobManager.h"
#include "FakeMeetingServices.h"
#include "island/CallPrompt.h"
#include "island/FlowBarController.h"

#include <QTest>

using namespace vimsel;

namespace {

using Phase = DictationController::Phase;
using AState = AssistantController::State;

// The panel as the controller sees it, recording what was asked of it.
class FakeIslandWindow final : public IslandWindow {
public:
    void prepare() override {}
    bool onScreen() const override { return shown; }
    // Changes shown and also records the call, so tests can check both the final state and the
    // order of calls.
    void orderFront() override
    {
        shown = true;
        calls << QStringLiteral("front");
    }
    void orderOut() override
    {
        shown = false;
        calls << QStringLiteral("out");
    }
    QRect frame() const override { return QRect(topLeft, QSize(width, height)); }
    void moveTo(const QPoint& point) override { topLeft = point; }
    void rebuild() override { calls << QStringLiteral("rebuild"); }
    // Counts the writes as well as keeping the region, because an unchanged region written twice
    // would look the same in input alone.
    void setInputRegion(const QList<QRect>& region) override
    {
        input = region;
        ++inputWrites;
    }
    // Constant, so the log lines show "alpha 1.0".
    double opacity() const override { return 1; }
    // Follows shown, so the log says "occluded false" for a window in front and "occluded true"
    // for one that is gone.
    bool exposed() const override { return shown; }

    bool shown = false;
    QPoint topLeft;
    QStringList calls;
    QList<QRect> input;
    int inputWrites = 0;
};

// The controller with everything it depends on. The callbacks capture this, so an Island has to
// stay where it was built.
struct Island {
    test::FakeClock clock;
    test::FakeDictationController dictation;
    test::FakeAssistantController assistant;
    test::FakeMeetingRecorder meetings;
    test::FakeVideoRecorder video;
    test::FakeMeetingDetector detector;
    test::FakeVideoDirector director;
    test::FakeJobManager jobs;
    // Not owned: makeWindow hands the window to the controller and keeps only this pointer. Tests
    // use it right after construction, so the controller has to make its window in its
    // constructor.
    FakeIslandWindow* window = nullptr;
    // Two screens side by side, each with its full area and the area left below a top strip, 24
    // high on the first and 30 on the second. The strip supplies the notch height.
    QList<ScreenSpace::Screen> screens{{QRect(0, 0, 1920, 1080), QRect(0, 24, 1920, 1056)},
                                       {QRect(1920, 0, 2560, 1440), QRect(1920, 30, 2560, 1410)}};
    QPoint pointer{100, 100};
    bool virtualNotch = true;
    QStringList log;
    // Declared last so that it is destroyed first, while the fakes it points to still exist.
    std::unique_ptr<FlowBarController> controller;

    Island()
    {
        FlowBarController::Dependencies deps;
        deps.clock = &clock;
        deps.makeWindow = [this](FlowBarController&) {
            auto made = std::make_unique<FakeIslandWindow>();
            window = made.get();
            return made;
        };
        // This and the callbacks below read the members when called, so a test can move the
        // pointer or swap the screens after construction.
        deps.screens = [this] { return screens; };
        deps.pointer = [this] { return pointer; };
        deps.virtualNotch = [this] { return virtualNotch; };
        deps.log = [this](const QString& line) { log << line; };
        controller = std::make_unique<FlowBarController>(
            FlowBarController::Sources{&dictation, &assistant, &meetings, &video, &detector, &director, &jobs}, deps);
    }
    IslandLayout& layout() { return controller->layout(); }
    // The view drew the open state at a size.
    void draw(QSizeF size = {420, 66})
    {
        // Reports whatever the layout shows now, so call draw after the clock has made the layout
        // visible. Before that it would report a closed island.
        layout().setDrawnVisible(layout().visible());
        layout().setIslandSize(size);
    }
};

// Leaves the status at its default, which the controller counts as working. Each call makes a new
// id, so two results are different jobs.
JobSnapshot working()
{
    JobSnapshot job;
    job.id = QUuid::createUuid();
    return job;
}

} // namespace

class TestFlowBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idleAtStart()
    {
        Island island;
        QVERIFY(!island.window->shown);
        QVERIFY(island.log.isEmpty());
        QCOMPARE(FlowBarController::current(), island.controller.get());
        QVERIFY(!island.controller->islandFrame());
    }

    void recordingOpensUnderThePointer()
    {
        // The pointer is on the second screen, whose middle is 1920 + 2560 / 2 = 3200. The window
        // is 640 wide, so its left edge belongs at 3200 - 320 = 2880.
        Island island;
        island.pointer = {2500, 200};
        island.dictation.setPhase(Phase::recording());
        QVERIFY(island.window->shown);
        QVERIFY(!island.layout().visible()); // the flip waits for the next turn
        QVERIFY(island.controller->showPending());
        QCOMPARE(island.window->topLeft, QPoint(1920 + 1280 - 320, 0));
        QCOMPARE(island.layout().notchWidth(), 185.0);
        // The height of the strip above the second screen's usable area.
        QCOMPARE(island.layout().notchHeight(), 30.0);
        QCOMPARE(island.log, QStringList{QStringLiteral("island on the 2560x1440 screen, notch 185x30")});
        island.clock.advance(0);
        QVERIFY(island.layout().visible());
        QVERIFY(!island.controller->showPending());
    }

    // The notch takes the strip's height when that is plausible: 24 and 44 are used as they are,
    // while 50 and 0 fall back to 24. With the virtual notch off both sizes are 0.
    void notchSizes_data()
    {
        QTest::addColumn<bool>("virtualNotch");
        QTest::addColumn<int>("strip");
        QTest::addColumn<QSizeF>("notch");
        QTest::newRow("off") << false << 24 << QSizeF(0, 0);
        QTest::newRow("24") << true << 24 << QSizeF(185, 24);
        QTest::newRow("50") << true << 50 << QSizeF(185, 24);
        QTest::newRow("44") << true << 44 << QSizeF(185, 44);
        QTest::newRow("no panel") << true << 0 << QSizeF(185, 24);
    }
    void notchSizes()
    {
        QFETCH(bool, virtualNotch);
        QFETCH(int, strip);
        QFETCH(QSizeF, notch);
        Island island;
        island.virtualNotch = virtualNotch;
        island.screens = {{QRect(0, 0, 1440, 900), QRect(0, strip, 1440, 900 - strip)}};
        island.pointer = {5000, 5000}; // on no screen: the primary one
        island.controller->place();
        QCOMPARE(QSizeF(island.layout().notchWidth(), island.layout().notchHeight()), notch);
        QCOMPARE(island.window->topLeft, QPoint(720 - 320, 0));
    }

    // With no screen to choose, place() returns without logging a position.
    void noScreens()
    {
        Island island;
        island.screens.clear();
        island.controller->place();
        QVERIFY(island.log.isEmpty());
    }

    // A show during the hide delay has to cancel the pending hide, or the window would vanish
    // under an island that is visible again.
    void hideThenShowNeverOrdersOut()
    {
        Island island;
        island.dictation.setPhase(Phase::recording());
        island.clock.advance(0);
        island.dictation.setPhase(Phase::idle());
        QVERIFY(!island.layout().visible());
        QVERIFY(island.controller->hidePending());
        // Still within the delay, so the window has not gone out yet.
        island.clock.advance(0.2);
        island.dictation.setPhase(Phase::processing());
        island.clock.advance(0);
        // The clock runs for a second below, past the check that follows a show. Without a drawing
        // that check would rebuild the window, and a rebuild records an "out" of its own.
        island.draw();
        island.clock.advance(1);
        QVERIFY(!island.window->calls.contains(QStringLiteral("out")));
        QVERIFY(island.layout().visible());
    }

    void hideOrdersOutAfterTheDelay()
    {
        Island island;
        island.jobs.setJobs({working()});
        island.clock.advance(0);
        QVERIFY(island.layout().visible());
        island.jobs.setJobs({});
        // The two steps bracket the delay: the window is still there after 0.34 s and gone after
        // 0.36 s.
        island.clock.advance(0.34);
        QVERIFY(island.window->shown);
        island.clock.advance(0.02);
        QVERIFY(!island.window->shown);
        QVERIFY(!island.controller->hidePending());
    }

    // The hide comes before the queued flip has run. The flip has to be dropped, or the layout
    // would open just before its window goes out.
    void hideDropsAPendingShow()
    {
        Island island;
        island.controller->setVisible(true);
        island.controller->setVisible(false);
        island.clock.advance(0);
        QVERIFY(!island.layout().visible());
        island.clock.advance(0.35);
        QVERIFY(!island.window->shown);
    }

    // The second call finds the show already under way, so it neither queues another flip nor
    // brings the window to the front again.
    void twoShowsOneFlip()
    {
        Island island;
        int flips = 0;
        QObject::connect(&island.layout(), &IslandLayout::visibleChanged, [&] { ++flips; });
        island.controller->setVisible(true);
        island.controller->setVisible(true);
        island.clock.advance(0);
        QCOMPARE(flips, 1);
        QCOMPARE(island.window->calls, QStringList{QStringLiteral("front")});
    }

    void jobsAndTheAssistant()
    {
        Island island;
        island.jobs.setJobs({working()});
        island.clock.advance(0);
        QVERIFY(island.layout().visible());
        island.assistant.setState(AState::of(AState::Kind::listening));
        QVERIFY(island.layout().visible());
        island.assistant.setState(AState::idle());
        // The list is not empty afterwards, but its only job is done, and a done job does not hold
        // the island open.
        JobSnapshot done = working();
        done.status = JobSnapshot::Status::done;
        island.jobs.setJobs({done});
        island.clock.advance(0.4);
        QVERIFY(!island.window->shown);
    }

    // The island moves to the pointer's screen when the assistant starts from idle. Going from
    // thinking to answer is the same exchange, so it stays put although the pointer has moved
    // back.
    void assistantStartMovesTheIsland()
    {
        Island island;
        island.jobs.setJobs({working()});
        island.clock.advance(0);
        QCOMPARE(island.window->topLeft.x(), 960 - 320);
        island.pointer = {2500, 10};
        island.assistant.setState(AState::of(AState::Kind::thinking));
        QCOMPARE(island.window->topLeft.x(), 1920 + 1280 - 320);
        island.pointer = {100, 10};
        island.assistant.setState(AState::of(AState::Kind::answer));
        QCOMPARE(island.window->topLeft.x(), 1920 + 1280 - 320);
    }

    // A call prompt moves an island that shows only jobs, but not one that is recording.
    void callPromptPlacement()
    {
        Island island;
        island.jobs.setJobs({working()});
        island.clock.advance(0);
        island.pointer = {2500, 10};
        island.detector.publish(MeetingDetector::Prompt{QStringLiteral("Meet"), QStringLiteral("Sync")});
        QCOMPARE(island.window->topLeft.x(), 1920 + 1280 - 320);
        // The key joins the prompt's two strings with a bar.
        QCOMPARE(CallPromptMemory::shared()->key, QStringLiteral("Meet|Sync"));
        island.detector.publish(std::nullopt);

        Island recording;
        recording.dictation.setPhase(Phase::recording());
        recording.clock.advance(0);
        recording.pointer = {2500, 10};
        recording.detector.publish(MeetingDetector::Prompt{QStringLiteral("Meet"), QStringLiteral("Sync")});
        QCOMPARE(recording.window->topLeft.x(), 960 - 320);
    }

    // The same prompt published again renews the time but keeps the video choice. A prompt with
    // another key clears it.
    void promptMemoryKeepsTheChoice()
    {
        Island island;
        const MeetingDetector::Prompt prompt{QStringLiteral("Meet"), QStringLiteral("Weekly")};
        island.detector.publish(prompt);
        CallPromptMemory::shared()->video = true;
        island.clock.advance(5);
        island.detector.publish(prompt);
        QCOMPARE(CallPromptMemory::shared()->video, std::optional(true));
        QCOMPARE(CallPromptMemory::shared()->at, island.clock.now());
        island.detector.publish(MeetingDetector::Prompt{QStringLiteral("Chat"), QStringLiteral("Other")});
        QCOMPARE(CallPromptMemory::shared()->video, std::nullopt);
    }

    void clicks()
    {
        Island island;
        island.dictation.setPhase(Phase::recording());
        island.clock.advance(0);
        island.draw({420, 66});
        QVERIFY(island.window->input.isEmpty()); // push to talk passes clicks through
        island.dictation.setHandsFree(true);
        QVERIFY(island.controller->wantsClicks());
        // In window coordinates: the 420 wide island is centred in 640, so it starts at 320 - 210
        // = 110. A margin of 6 on the left, right and bottom gives x 104, width 432 and height 72.
        // The top edge has no margin because it is already at 0.
        QCOMPARE(island.window->input, (QList<QRect>{QRect(320 - 210 - 6, 0, 432, 66 + 6)}));
        const int writes = island.window->inputWrites;
        island.dictation.setHandsFree(true);
        QCOMPARE(island.window->inputWrites, writes); // written only on change

        // The card shown while dictation processes passes clicks until dictation is idle.
        island.dictation.setHandsFree(false);
        island.dictation.setPhase(Phase::processing());
        island.assistant.setState(AState::of(AState::Kind::answer));
        // The answer would take clicks by itself, so the empty region comes from the processing
        // phase.
        QVERIFY(island.window->input.isEmpty());
        island.dictation.setPhase(Phase::idle());
        QVERIFY(!island.window->input.isEmpty());
    }

    // Each row breaks one condition and leaves the others good, so the logged reason can only come
    // from that one.
    void selfCheck_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("outOfView");
        QTest::addColumn<QString>("reason");
        QTest::newRow("never drew") << false << QSizeF(420, 66) << false << "its view never drew the open state";
        QTest::newRow("no size") << true << QSizeF(0, 0) << false << "it drew with no size";
        QTest::newRow("off every screen") << true << QSizeF(420, 66) << true << "its window is off every screen";
    }
    void selfCheck()
    {
        QFETCH(bool, drawn);
        QFETCH(QSizeF, size);
        QFETCH(bool, outOfView);
        QFETCH(QString, reason);
        Island island;
        island.dictation.setPhase(Phase::recording());
        island.clock.advance(0);
        // Set separately, not through draw(), so that the size and the drawn flag can disagree.
        island.layout().setIslandSize(size);
        island.layout().setDrawnVisible(drawn);
        // Swapped after the show: the window stays at x 640 while the only screen now starts at
        // 5000.
        if (outOfView)
            island.screens = {{QRect(5000, 0, 800, 600), QRect(5000, 0, 800, 600)}};
        island.log.clear();
        // Long enough for the check after the show to run.
        island.clock.advance(0.7);
        QCOMPARE(island.log.size(), 3);
        QVERIFY2(island.log[0].startsWith(QStringLiteral("island missing after a show: ") + reason + QStringLiteral("; frame ")),
                 qPrintable(island.log[0]));
        QVERIFY(island.log[0].contains(QStringLiteral(" alpha 1.0 occluded false screens ")));
        QCOMPARE(island.log[2], QStringLiteral("island rebuilt"));
        // Only the last three calls are compared, because the first show has already recorded its
        // own "front".
        QCOMPARE(island.window->calls.mid(island.window->calls.size() - 3), (QStringList{"rebuild", "out", "front"}));
    }

    void notOnScreenAndRebuildLimit()
    {
        Island island;
        island.dictation.setPhase(Phase::recording());
        island.clock.advance(0);
        // Changed directly, as if the window had vanished without the controller asking, so no
        // "out" is recorded.
        island.window->shown = false;
        island.log.clear();
        island.clock.advance(0.7);
        // The view has not drawn and has no size either, so this also checks that the missing
        // window is named first. The y of 680 is not the window's top, which place() puts at 0.
        QCOMPARE(island.log.first(),
                 QStringLiteral("island missing after a show: its window is not on screen; frame 640,680 size 0x0 alpha 1.0 "
                                "occluded true screens 2"));
        QCOMPARE(island.log.last(), QStringLiteral("island rebuilt"));

        // A second failure within 10 s is only logged.
        island.dictation.setPhase(Phase::idle());
        island.clock.advance(0.4);
        // By the next check about 5 s have passed since the rebuild, which is within the limit.
        island.clock.advance(4);
        island.dictation.setPhase(Phase::recording());
        island.clock.advance(0);
        island.window->calls.clear();
        island.log.clear();
        island.clock.advance(0.7);
        QCOMPARE(island.log.size(), 1);
        // The new show brought the window back to the front, so the reason is now the missing
        // drawing.
        QVERIFY(island.log.first().startsWith(QStringLiteral("island missing after a show: its view never drew")));
        QVERIFY(!island.window->calls.contains(QStringLiteral("rebuild")));
    }

    void drawnIslandIsFine()
    {
        Island island;
        island.dictation.setPhase(Phase::recording());
        island.clock.advance(0);
        island.draw();
        island.log.clear();
        island.clock.advance(0.7);
        QVERIFY(island.log.isEmpty());
        // In screen coordinates, unlike the click region: 960 - 210 = 750, with no margin.
        QCOMPARE(island.controller->islandFrame(), std::optional(QRectF(960 - 210, 0, 420, 66)));
        island.dictation.setPhase(Phase::idle());
        QVERIFY(!island.controller->islandFrame()); // closed, though the size stays
        QCOMPARE(island.layout().islandSize(), QSizeF(420, 66));
    }

    // Tests the layout on its own, without a controller. Its refreshes are queued on the real
    // event loop and not on the fake clock, so processEvents has to run before each count.
    void clearPillRefresh()
    {
        int refreshes = 0;
        IslandLayout layout([&] { ++refreshes; });
        layout.setVisible(true);
        QCOMPARE(refreshes, 0); // queued
        QCoreApplication::processEvents();
        QCOMPARE(refreshes, 1);
        layout.setIslandSize({300, 40});
        layout.setIslandSize({420, 40}); // same height
        QCoreApplication::processEvents();
        QCOMPARE(refreshes, 2);
        layout.setVisible(true);
        QCoreApplication::processEvents();
        QCOMPARE(refreshes, 2);
    }
};

QTEST_MAIN(TestFlowBar)
#include "tst_flowbar.moc"
