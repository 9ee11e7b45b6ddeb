#include "GuideFixture.h"
#include "LogTail.h"
#include "TempDataFolder.h"

#include <QtTest>

using namespace vimsel;
using namespace vimsel::test;
using EventKind = GuideEvent::Kind;
using Cue = SoundCues::Cue;
using StateKind = AssistantController::State::Kind;

Q_DECLARE_METATYPE(EventKind)

namespace {

// A fixture with a running guide: step 1 current, step 2 queued.
void startWithTwoSteps(GuideFixture& f)
{
    f.lines->stepLine(f.turn(), GuideFixture::step("wait", "First."));
    f.lines->stepLine(f.turn(), GuideFixture::step("wait", "Second."));
    f.settle();
    f.spoken.clear();
    f.overlay.calls.clear();
}

} // namespace

class TestGuideControl : public QObject {
    Q_OBJECT

    TempDataFolder m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_data.path())); }

    void events_data()
    {
        QTest::addColumn<EventKind>("event");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Cue>>("cues");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<bool>("asksAI");
        QTest::addColumn<QString>("logLine");
        const QList<Cue> ding{Cue::ding};
        QTest::newRow("clicked") << EventKind::clicked << "Export" << ding << "tick 1" << false
                                 << "guide: clicked (\"Export\")";
        QTest::newRow("hovered") << EventKind::hovered << "" << ding << "tick 1" << false << "guide: hovered";
        QTest::newRow("typed") << EventKind::typed << "" << ding << "tick 1" << false << "guide: typed";
        QTest::newRow("pressed") << EventKind::pressed << "" << ding << "tick 1" << false << "guide: pressed";
        QTest::newRow("scrolled") << EventKind::scrolled << "" << ding << "tick 1" << false << "guide: scrolled";
        QTest::newRow("didIt") << EventKind::didIt << "" << ding << "tick 1" << false << "guide: didIt";
        QTest::newRow("wrongClick") << EventKind::wrongClick << "Help" << QList<Cue>{Cue::nope} << "cross 0" << true
                                    << "guide: wrongClick (\"Help\")";
        QTest::newRow("switchedApp") << EventKind::switchedApp << "Files" << QList<Cue>{} << "clear" << true
                                     << "guide: switchedApp (\"Files\")";
        QTest::newRow("continued") << EventKind::continued << "" << QList<Cue>{} << "clear" << false
                                   << "guide: continued";
        QTest::newRow("skipped") << EventKind::skipped << "" << QList<Cue>{} << "clear" << false << "guide: skipped";
        QTest::newRow("stuck") << EventKind::stuck << "" << QList<Cue>{} << "clear" << true << "guide: stuck";
        QTest::newRow("back") << EventKind::back << "" << QList<Cue>{} << "clear" << true << "guide: back";
    }

    void events()
    {
        QFETCH(EventKind, event);
        QFETCH(QString, text);
        QFETCH(QList<Cue>, cues);
        QFETCH(QString, overlay);
        QFETCH(bool, asksAI);
        QFETCH(QString, logLine);
        GuideFixture f;
        startWithTwoSteps(f);
        auto gate = std::make_shared<Latch>();
        f.captureGates = {gate};
        LogTail log;
        f.guide()->handle(GuideEvent{event, text});
        // At once: the cue, the overlay and the busy card.
        QCOMPARE(f.cues, cues);
        QCOMPARE(f.overlay.calls.value(0), overlay);
        QVERIFY(f.state.card->busy);
        QCOMPARE(f.control->lastGuideEvent(), std::optional<GuideEvent>(GuideEvent{event, text}));
        DiagnosticLog::shared().flush();
        QCOMPARE(log.lines(), QStringList{logLine});

        gate->open();
        f.settle();
        if (asksAI) {
            QCOMPARE(f.guideTurns,
                     QStringList{"How do I export? | next after " + GuideEvent::name(event)});
            QVERIFY(f.spoken.isEmpty());
        } else {
            // The queued step is presented and spoken without asking the AI.
            QVERIFY(f.guideTurns.isEmpty());
            QCOMPARE(f.spoken, QStringList{"Second."});
            QCOMPARE(f.guide()->current->text, QStringLiteral("Second."));
            QVERIFY(!f.state.card->busy);
        }
    }

    void noQueuedStepAsksTheAI()
    {
        GuideFixture f;
        startWithTwoSteps(f);
        f.guide()->queuedFound = false;
        f.guide()->handle(GuideEvent{EventKind::clicked, "Export"});
        f.settle();
        QCOMPARE(f.guideTurns, QStringList{"How do I export? | next after clicked"});
    }

    void aSecondEventCancelsTheFirst()
    {
        GuideFixture f;
        startWithTwoSteps(f);
        auto first = std::make_shared<Latch>();
        auto second = std::make_shared<Latch>();
        f.captureGates = {first, second};
        f.guide()->handle(GuideEvent{EventKind::stuck, {}});
        f.guide()->handle(GuideEvent{EventKind::back, {}});
        QCOMPARE(f.captures, 2);
        first->open();
        f.settle();
        QVERIFY(f.guideTurns.isEmpty());
        second->open();
        f.settle();
        QCOMPARE(f.guideTurns, QStringList{"How do I export? | next after back"});
    }

    void theScreenNotReadInTime()
    {
        GuideFixture f;
        startWithTwoSteps(f);
        f.captureGates = {std::make_shared<Latch>()};
        f.guide()->handle(GuideEvent{EventKind::clicked, "Export"});
        advanceWithEvents(f.clock, 5.75);
        QVERIFY(!f.state.card->problem);
        advanceWithEvents(f.clock, 0.5);
        QCOMPARE(f.state.card->problem, std::optional<QString>("I couldn't read the screen."));
        QVERIFY(!f.state.card->busy);
        QCOMPARE(f.overlay.calls.last(), QStringLiteral("clear"));

        GuideFixture g;
        startWithTwoSteps(g);
        g.captured.reset(); // the capture failed
        g.guide()->handle(GuideEvent{EventKind::clicked, "Export"});
        g.settle();
        QCOMPARE(g.state.card->problem, std::optional<QString>("I couldn't read the screen."));
    }

    void stopWhileBusy_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("talkRun");
        QTest::newRow("working on the next step") << true << 2;
        QTest::newRow("waiting for the user") << false << 1;
    }

    void stopWhileBusy()
    {
        QFETCH(bool, busy);
        QFETCH(int, talkRun);
        GuideFixture f;
        startWithTwoSteps(f);
        const int generation = f.control->guideGeneration();
        if (busy) {
            f.captureGates = {std::make_shared<Latch>()};
            f.guide()->handle(GuideEvent{EventKind::stuck, {}});
        }
        FakeGuideSession* guide = f.guide();
        f.control->stopGuide();
        QCOMPARE(f.talkRun, talkRun);
        QCOMPARE(guide->pauses, 1);
        QVERIFY(!f.control->guide());
        QCOMPARE(f.control->guideGeneration(), generation + 1);
        QCOMPARE(f.state.kind, StateKind::idle);
        QCOMPARE(f.overlay.calls.last(), QStringLiteral("clear"));
    }

    void guideDoneAfterTheTurnsSteps()
    {
        GuideFixture f;
        f.locateGate = std::make_shared<Latch>();
        f.located = QPointF(100, 100);
        const auto turn = f.turn();
        f.lines->stepLine(turn, GuideFixture::step("click", "Click it.", TalkLine::Target(TalkLine::Target::Point{10, 10})));
        f.lines->stepLine(turn, GuideFixture::step("wait", "Then wait."));
        f.lines->guideDone(turn, QString());
        f.settle();
        QVERIFY(!f.guide()->finished);
        f.locateGate->open();
        f.settle();
        FakeGuideSession* guide = f.guide();
        QVERIFY(guide->finished);
        QCOMPARE(guide->presented.size(), 1);
        QCOMPARE(f.spoken, (QStringList{"Click it.", "That's it, you're all set."}));
        QCOMPARE(f.cues, QList<Cue>{Cue::tada});
        QVERIFY(f.state.card->finished);
    }

    void theFinishedCardStays30Seconds_data()
    {
        QTest::addColumn<bool>("otherState");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("29 s: still there") << false << 29.5 << false;
        QTest::newRow("30 s: gone") << false << 30.25 << true;
        QTest::newRow("something else took the card") << true << 31.0 << false;
    }

    void theFinishedCardStays30Seconds()
    {
        QFETCH(bool, otherState);
        QFETCH(double, after);
        QFETCH(bool, stopped);
        GuideFixture f;
        startWithTwoSteps(f);
        LogTail log;
        f.control->finishGuide("Done!");
        DiagnosticLog::shared().flush();
        QCOMPARE(log.lines(), QStringList{"guide: finished \"How do I export?\" in 0 steps"});
        if (otherState)
            f.state = AssistantController::State::of(StateKind::answer, "Hi");
        advanceWithEvents(f.clock, after);
        QCOMPARE(!f.control->guide(), stopped);
    }

    void relocatingTheSteps()
    {
        GuideFixture f;
        f.elements = {ScreenElement{1, "AXButton", "Save", QRectF(100, 100, 40, 20), {}, {}},
                      ScreenElement{2, "AXButton", "Close", QRectF(200, 100, 40, 20), {}, {}}};
        const auto turn = f.turn();
        f.lines->stepLine(turn, GuideFixture::step("click", "Save.", TalkLine::Target(TalkLine::Target::Element{1})));
        f.lines->stepLine(turn, GuideFixture::step("click", "Close.", TalkLine::Target(TalkLine::Target::Element{2})));
        f.settle();
        // The window moved: Save is elsewhere, Close is gone.
        TalkContext moved;
        moved.shot.displayBounds = QRect(0, 0, 1000, 800);
        moved.elements = {ScreenElement{1, "AXButton", "Save", QRectF(500, 400, 40, 20), {}, {}}};
        f.captured = moved;
        f.guide()->placesLost = true;
        f.control->relocateGuideSteps();
        f.settle();
        FakeGuideSession* guide = f.guide();
        QCOMPARE(guide->current->spot, std::optional<QPointF>(QPointF(520, 410)));
        QCOMPARE(guide->current->mark->x, 0.52);
        QVERIFY(!guide->queued[0].mark);
        QVERIFY(guide->queued[0].target); // keeps its target
        QVERIFY(!guide->placesLost);
        QCOMPARE(f.overlay.calls.last(), QStringLiteral("guide 1"));
    }

    void doingTheStep_data()
    {
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("hasFront");
        QTest::addColumn<qint64>("pid");
        QTest::newRow("the step's process") << true << true << qint64(900);
        QTest::newRow("the front app") << false << true << qint64(400);
        QTest::newRow("no process: empty list") << false << false << qint64(0);
    }

    void doingTheStep()
    {
        QFETCH(bool, expected);
        QFETCH(bool, hasFront);
        QFETCH(qint64, pid);
        GuideFixture f;
        startWithTwoSteps(f);
        if (expected)
            f.guide()->expectedPID = 900;
        if (!hasFront)
            f.front.reset();
        f.guide()->doItSentence = QStringLiteral("Press Do it again to confirm.");
        f.control->guideDoIt();
        f.settle();
        QCOMPARE(f.elementReads.size(), pid ? 1 : 0);
        if (pid)
            QCOMPARE(f.elementReads[0].first, pid);
        QCOMPARE(f.guide()->doItLists.size(), 1);
        QCOMPARE(f.spoken, QStringList{"Press Do it again to confirm."});
    }
};

QTEST_GUILESS_MAIN(TestGuideControl)
#include "tst_guidecontrol.moc"
