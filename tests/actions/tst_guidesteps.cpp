#include "GuideFixture.h"
#include "LogTail.h"
#include "TempDataFolder.h"

#include <QtTest>

using namespace vimsel;
using namespace vimsel::test;
using Target = TalkLine::Target;
using Kind = LessonStep::Kind;

namespace {

ScreenElement element(qint64 id, const QString& role, const QString& label, QRectF frame,
                      std::optional<qint32> owner = std::nullopt)
{
    ScreenElement out;
    out.id = id;
    out.role = role;
    out.label = label;
    out.frame = frame;
    out.ownerPID = owner;
    return out;
}

} // namespace

class TestGuideSteps : public QObject {
    Q_OBJECT

    TempDataFolder m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_data.path())); }

    void twoStepLines_data()
    {
        QTest::addColumn<int>("marksShown");
        QTest::addColumn<bool>("sameDisplay");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("one mark shown") << 0 << true << true; // the first step's mark
        QTest::newRow("seven marks") << 6 << true << true;
        QTest::newRow("eight marks") << 7 << true << false;
        QTest::newRow("overlay on another display") << 0 << false << false;
    }

    void twoStepLines()
    {
        QFETCH(int, marksShown);
        QFETCH(bool, sameDisplay);
        QFETCH(bool, drawn);
        GuideFixture f;
        f.elements = {element(1, "AXButton", "File", QRectF(10, 10, 40, 20)),
                      element(2, "AXMenuItem", "Export", QRectF(10, 40, 80, 20))};
        if (!sameDisplay)
            f.overlayBounds = QRectF(1000, 0, 1280, 1024);
        const auto turn = f.turn();
        f.lines->stepLine(turn, GuideFixture::step("click", "Open the File menu.", Target(Target::Element{1})));
        f.overlay.marks += marksShown;
        f.lines->stepLine(turn, GuideFixture::step("click", "Choose Export.", Target(Target::Element{2})));
        f.settle();

        QCOMPARE(f.guides.size(), 1);
        FakeGuideSession* guide = f.guide();
        QCOMPARE(guide->task, QStringLiteral("How do I export?"));
        QCOMPARE(guide->presented.size(), 1);
        QCOMPARE(guide->current->text, QStringLiteral("Open the File menu."));
        QCOMPARE(guide->current->target->id, 1);
        QCOMPARE(guide->current->spot, QPointF(30, 20));
        QCOMPARE(guide->current->owner, std::optional<qint32>(400));
        QCOMPARE(f.spoken, QStringList{"Open the File menu."});
        QCOMPARE(f.state.kind, AssistantController::State::Kind::walkthrough);
        QCOMPARE(f.state.card->number, 1);
        QVERIFY(!f.state.card->busy);
        QCOMPARE(guide->queued.size(), 1);
        QCOMPARE(guide->queued[0].text, QStringLiteral("Choose Export."));
        QCOMPARE(guide->queued[0].mark->label, QString()); // the copy is numbered, not the step
        QCOMPARE(f.overlay.calls.contains("target 2"), drawn);
    }

    void stepFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::optional<Target>>("target");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<Kind>("made");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("hasKeys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("direction");
        const std::optional<Target> onScreen = Target(Target::Element{1});
        const std::optional<Target> missing = Target(Target::Element{9});
        QTest::newRow("click on screen") << "click" << onScreen << "" << Kind::click << "circle" << false << "" << "";
        QTest::newRow("click on a missing element waits") << "click" << missing << "" << Kind::wait << "" << false
                                                          << "" << "";
        QTest::newRow("hover without target waits") << "hover" << std::optional<Target>() << "" << Kind::wait << ""
                                                    << false << "" << "";
        QTest::newRow("type gets a box") << "type" << onScreen << "hello" << Kind::type << "box" << false << "hello"
                                         << "";
        QTest::newRow("keys parsed") << "keys" << std::optional<Target>() << "ctrl+s" << Kind::keys << "" << true
                                     << "" << "";
        QTest::newRow("keys not parsed") << "keys" << std::optional<Target>() << "gibberish" << Kind::keys << ""
                                         << false << "" << "";
        QTest::newRow("scroll direction") << "scroll" << onScreen << "up" << Kind::scroll << "circle" << false << ""
                                          << "up";
        QTest::newRow("unknown kind is a click") << "Drag" << onScreen << "far" << Kind::click << "circle" << false
                                                 << "" << "";
    }

    void stepFields()
    {
        QFETCH(QString, kind);
        QFETCH(std::optional<Target>, target);
        QFETCH(QString, detail);
        QFETCH(Kind, made);
        QFETCH(QString, shape);
        QFETCH(bool, hasKeys);
        QFETCH(QString, typed);
        QFETCH(QString, direction);
        GuideFixture f;
        f.elements = {element(1, "AXTextField", "Name", QRectF(100, 100, 200, 30), 777),
                      element(2, "window", "Main", QRectF(0, 0, 800, 600))};
        f.lines->stepLine(f.turn(), GuideFixture::step(kind, "Do this.", target, std::nullopt,
                                                       detail.isEmpty() ? std::nullopt : std::optional(detail)));
        f.settle();
        const GuideStep& step = *f.guide()->current;
        QCOMPARE(step.kind, made);
        QCOMPARE(step.mark ? step.mark->shape : QString(), shape);
        QCOMPARE(step.keys.has_value(), hasKeys);
        QCOMPARE(step.typed.value_or(QString()), typed);
        QCOMPARE(step.direction.value_or(QString()), direction);
        if (step.mark) {
            QCOMPARE(step.window, std::optional<QRectF>(QRectF(0, 0, 800, 600)));
            QCOMPARE(step.owner, std::optional<qint32>(777));
        } else {
            QVERIFY(!step.target);
            QVERIFY(!step.window);
        }
    }

    void outsideMaterialRefusesDoingIt()
    {
        GuideFixture f;
        auto turn = f.turn();
        turn.readOutsideMaterial = true;
        f.lines->stepLine(turn, GuideFixture::step("wait", "Read the page."));
        f.settle();
        QVERIFY(!f.guide()->canAct);
        QVERIFY(!f.state.card->canAct);
        f.talkRun = 2;
        f.lines->stepLine(f.turn(true), GuideFixture::step("wait", "Next."));
        f.settle();
        QVERIFY(!f.guide()->canAct); // never set back
    }

    void grounding_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("snaps");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("locates");
        QTest::addColumn<QPointF>("spot");
        // The point 50%,50% is (500, 400); the button there covers it.
        QTest::newRow("snapped: not grounded") << "click" << true << true << 0 << QPointF(500, 400);
        QTest::newRow("hover unsnapped: grounded") << "hover" << false << true << 1 << QPointF(620, 410);
        QTest::newRow("grounding finds nothing: the line's mark") << "click" << false << false << 1
                                                                  << QPointF(500, 400);
        QTest::newRow("type is never grounded") << "type" << false << true << 0 << QPointF(500, 400);
    }

    void grounding()
    {
        QFETCH(QString, kind);
        QFETCH(bool, snaps);
        QFETCH(bool, answers);
        QFETCH(int, locates);
        QFETCH(QPointF, spot);
        GuideFixture f;
        if (snaps)
            f.elements = {element(1, "AXButton", "Save", QRectF(480, 390, 40, 20))};
        if (answers)
            f.located = QPointF(620, 410);
        f.lines->stepLine(f.turn(), GuideFixture::step(kind, "Press Save.", Target(Target::Point{50, 50}), "Save"));
        f.settle();
        QCOMPARE(f.locates, locates);
        const GuideStep& step = *f.guide()->current;
        QCOMPARE(step.target.has_value(), snaps);
        QCOMPARE(step.spot, std::optional<QPointF>(spot));
        if (locates && answers) {
            QCOMPARE(step.mark->x, 0.62);
            QCOMPARE(step.mark->shape, QStringLiteral("circle"));
            QCOMPARE(step.mark->width, 0.0);
        }
    }

    void aLineOfAnOlderGuideDrops()
    {
        GuideFixture f;
        f.locateGate = std::make_shared<Latch>();
        f.located = QPointF(10, 10);
        f.lines->stepLine(f.turn(), GuideFixture::step("click", "Press it.", Target(Target::Point{50, 50})));
        f.settle();
        QCOMPARE(f.locates, 1);
        f.control->stopGuide();
        f.locateGate->open();
        f.settle();
        QCOMPARE(f.guides.size(), 1);
        QVERIFY(f.guides[0]->presented.isEmpty());
        QVERIFY(f.spoken.isEmpty());

        GuideFixture g;
        g.lines->stepLine(g.turn(), GuideFixture::step("wait", "First."));
        g.settle();
        const auto old = g.turn(true);
        g.talkRun = 5; // a newer turn
        g.lines->stepLine(old, GuideFixture::step("wait", "Late."));
        g.settle();
        QCOMPARE(g.guide()->presented.size(), 1);
        QVERIFY(g.guide()->queued.isEmpty());
    }

    void stepNumbersAndThePicture()
    {
        GuideFixture f;
        f.control->startGuide("Export", std::nullopt, std::nullopt);
        FakeGuideSession* guide = f.guide();
        guide->startOffset = 4;
        guide->done = {GuideStep{}, GuideStep{}};
        LogTail log;
        f.elements = {element(1, "AXButton", "OK", QRectF(100, 100, 100, 80))};
        f.lines->stepLine(f.turn(true), GuideFixture::step("click", "OK.", Target(Target::Element{1})));
        f.settle();
        DiagnosticLog::shared().flush();
        QVERIFY(log.lines().contains("guide: step 7 click on a target"));
        QCOMPARE(f.lessons.staged.size(), 1);
        QCOMPARE(f.lessons.staged[0].step, 6);
        QCOMPARE(f.lessons.staged[0].jpeg, QByteArray("jpeg"));
        QCOMPARE(f.overlay.calls.last(), QStringLiteral("guide 7"));
        QCOMPARE(f.state.card->number, 7);
    }

    void pictureCrop_data()
    {
        QTest::addColumn<std::optional<MarkPoint>>("mark");
        QTest::addColumn<QRectF>("crop");
        QTest::newRow("wide mark near the top right")
            << std::optional<MarkPoint>(MarkPoint{0.95, 0.02, {}, {}, 0.5, 0.1}) << QRectF(0.32, 0, 0.68, 0.34);
        QTest::newRow("small mark in the middle")
            << std::optional<MarkPoint>(MarkPoint{0.5, 0.5, {}, {}, 0, 0}) << QRectF(0.26, 0.33, 0.48, 0.34);
        QTest::newRow("huge mark") << std::optional<MarkPoint>(MarkPoint{0.1, 0.9, {}, {}, 1.2, 0.9})
                                   << QRectF(0, 0, 1, 1);
        QTest::newRow("no mark") << std::optional<MarkPoint>() << QRectF(0, 0, 1, 1);
    }

    void pictureCrop()
    {
        QFETCH(std::optional<MarkPoint>, mark);
        QFETCH(QRectF, crop);
        const QRectF got = GuideControl::pictureCrop(mark);
        QVERIFY2(qAbs(got.x() - crop.x()) < 1e-9 && qAbs(got.y() - crop.y()) < 1e-9
                     && qAbs(got.width() - crop.width()) < 1e-9 && qAbs(got.height() - crop.height()) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    void noScreenshotNoMarks()
    {
        GuideFixture f;
        f.screenshot.reset();
        f.lines->stepLine(f.turn(), GuideFixture::step("click", "Click Save.", Target(Target::Point{10, 10})));
        f.settle();
        QCOMPARE(f.guide()->current->kind, Kind::wait);
        QCOMPARE(f.overlay.calls, QStringList{"clear"});
        QVERIFY(f.lessons.staged.isEmpty());
        QCOMPARE(f.spoken, QStringList{"Click Save."});
    }

    void aProblemWithoutAGuideDoesNothing()
    {
        GuideFixture f;
        f.control->reportGuideProblem("I couldn't read the screen.");
        QCOMPARE(f.state.kind, AssistantController::State::Kind::idle);
        QVERIFY(f.overlay.calls.isEmpty());
        f.control->startGuide("Export", 3, std::nullopt);
        f.control->reportGuideProblem("I couldn't read the screen.");
        QCOMPARE(f.state.card->problem, std::optional<QString>("I couldn't read the screen."));
        QCOMPARE(f.state.card->total, std::optional<int>(3));
    }

    // A guide line starts one guide a turn; plan and part lines set the
    // parts of a running guide and leave a finished one alone.
    void guidePlanAndPartLines()
    {
        GuideFixture f;
        const auto turn = f.turn();
        f.lines->guideLine(turn, TalkLine::Guide{"Export the report", 4});
        QCOMPARE(f.guides.size(), 1);
        QCOMPARE(f.guide()->task, QStringLiteral("Export the report"));
        QCOMPARE(f.guide()->total, std::optional<int>(4));
        f.lines->guideLine(turn, TalkLine::Guide{"Another", 2});
        QCOMPARE(f.guides.size(), 1);
        // A step of the same turn goes to that guide.
        f.lines->stepLine(turn, GuideFixture::step("wait", "Wait for it."));
        f.settle();
        QCOMPARE(f.guides.size(), 1);

        f.lines->planLine(TalkLine::Plan{{"Open", "Export", "Send"}});
        f.lines->partLine(TalkLine::Part{5});
        QCOMPARE(f.guide()->part, 2);
        QCOMPARE(f.state.card->plan, (QStringList{"Open", "Export", "Send"}));
        f.lines->planLine(TalkLine::Plan{{"Open", "Send"}});
        QCOMPARE(f.guide()->part, 0);

        // A later turn that continues the guide only changes its estimate.
        f.lines->guideLine(f.turn(true), TalkLine::Guide{"Export the report", 6});
        QCOMPARE(f.guides.size(), 1);
        QCOMPARE(f.guide()->total, std::optional<int>(6));
        f.guide()->finish();
        f.lines->planLine(TalkLine::Plan{{"A", "B"}});
        QCOMPARE(f.guide()->plan, (QStringList{"Open", "Send"}));
    }

    void guidesUnavailable()
    {
        GuideFixture f;
        f.guidesAvailable = false;
        f.lines->stepLine(f.turn(), GuideFixture::step("click", "Click."));
        f.settle();
        QVERIFY(!f.control->guide());
        QVERIFY(f.spoken.isEmpty());
        QCOMPARE(f.state.kind, AssistantController::State::Kind::idle);
    }
};

QTEST_GUILESS_MAIN(TestGuideSteps)
#include "tst_guidesteps.moc"
