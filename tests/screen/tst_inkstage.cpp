/*
 * Checks which display's ink stage answers for a point, how stages survive display changes, how
 * one clock drives the animation steps, and what pen lines and the notch rim draw on a stage. The
 * stage cases run on a fake that supplies displays, windows and time: a case sets the displays,
 * builds the stage from the fake's dependencies, then delivers frames by hand. The fake is
 * declared before the stage, so it is destroyed after it. A step returns true to stay for the next
 * frame and false to be dropped.
 */
#include "FakeInkStage.h"

#include "kit/mark/ReduceMotion.h"
#include "notch/NotchRim.h"
#include "kit/overlay/OverlayPresenter.h"
#include "screen/InkStageOverlay.h"
#include "screen/PenGeometry.h"
#include "screen/PenLine.h"

#include <QPainter>

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

class InkStageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stageAt_data()
    {
        // Two displays with a 100-wide gap between x = 1000 and 1100; the second is only 600 high.
        // A point inside no display goes to the nearest one, so these rows differ only in
        // distances.
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("stage");
        QTest::newRow("inside the first") << QPointF(10, 10) << 0;
        QTest::newRow("min edge in") << QPointF(1100, 0) << 1;
        // Right edges are exclusive: x = 1000 is outside the first display but 0 away from it,
        // against 100 from the second.
        QTest::newRow("max edge out, nearest") << QPointF(1000, 10) << 0;
        QTest::newRow("below the second, nearest") << QPointF(1500, 700) << 1;
        QTest::newRow("in the gap, nearer the second") << QPointF(1080, 100) << 1;
        // 50 away from both, so the lower index wins.
        QTest::newRow("equidistant: the first made") << QPointF(1050, 100) << 0;
    }

    void stageAt()
    {
        QFETCH(QPointF, point);
        QFETCH(int, stage);
        FakeDisplays fake;
        fake.displays = {display(0, 0, 1000, 800), display(1100, 0, 1000, 600)};
        InkStage ink(fake.dependencies());
        InkStage::Stage* found = ink.stageAt(point);
        QVERIFY(found);
        QCOMPARE(found, ink.stages()[stage].get());
        QCOMPARE(fake.log, QStringList{"displays: 1000x800, 1000x600"});
    }

    void noDisplayNoStage()
    {
        FakeDisplays fake;
        InkStage ink(fake.dependencies());
        QVERIFY(!ink.stageAt({0, 0}));
        QVERIFY(!ink.stageFor({0, 0, 10, 10}));
        int runs = 0;
        ink.addAnimation({}, [&](double) { return ++runs < 3; });
        QVERIFY(!ink.clockRunning());
        // A display comes: the waiting step runs on its clock.
        fake.displays = {display(0, 0, 800, 600)};
        ink.syncStages();
        QVERIFY(ink.clockRunning());
        // The step keeps itself while 1 < 3 and 2 < 3, then ends at 3, so its third run is the
        // last one.
        QCOMPARE(fake.run(ink, 1), 3);
    }

    void aChangedDisplayDropsOnlyItsStage()
    {
        FakeDisplays fake;
        fake.displays = {display(0, 0, 1512, 982), display(1512, 0, 1920, 1080)};
        InkStage ink(fake.dependencies());
        InkStage::Stage* first = ink.stageFor(QRectF(0, 0, 1512, 982));
        QVERIFY(first);
        QCOMPARE(ink.stages().size(), size_t(2));
        auto* mark = new QQuickItem(first->root());
        QPointer<QQuickItem> kept(mark);
        QSignalSpy changed(&ink, &InkStage::stagesChanged);
        fake.displays[1].frame = QRectF(1512, 0, 2560, 1440);
        ink.syncStages();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(ink.stages().size(), size_t(2));
        QCOMPARE(ink.stages()[0].get(), first);
        QVERIFY(kept);
        QCOMPARE(ink.stages()[1]->bounds(), QRectF(1512, 0, 2560, 1440));
        // Windows made so far: two at first and one for the resized display.
        QCOMPARE(fake.windows.size(), size_t(3));
        // Nothing changed: nothing made or dropped.
        ink.syncStages();
        QCOMPARE(changed.size(), 1);
    }

    void timeStep_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("dt");
        QTest::newRow("first frame") << true << 0.0 << 1.0 / 60;
        // A gap is clamped to 1/240 through 0.05 s: 0.5 becomes 0.05, 0.001 becomes about 0.0042,
        // 0.02 passes unchanged.
        QTest::newRow("a stall") << false << 0.5 << 0.05;
        QTest::newRow("1 ms apart") << false << 0.001 << 1.0 / 240;
        QTest::newRow("steady") << false << 0.02 << 0.02;
    }

    void timeStep()
    {
        QFETCH(bool, first);
        QFETCH(double, gap);
        QFETCH(double, dt);
        const std::optional<double> last = first ? std::nullopt : std::optional<double>(10.0);
        QCOMPARE(InkStage::timeStep(last, 10.0 + gap), dt);
    }

    void theClockRunsStepsAndPausesWhenNoneIsLeft()
    {
        FakeDisplays fake;
        fake.displays = {display(-800, 0, 800, 600), display(0, 0, 1000, 800)};
        InkStage ink(fake.dependencies());
        QList<double> steps;
        int once = 0;
        ink.addAnimation({}, [&](double) {
            ++once;
            return false;
        });
        const QUuid id = ink.addAnimation({}, [&](double dt) {
            steps << dt;
            return steps.size() < 3;
        });
        // The stage at the origin is the clock, not the first made.
        QVERIFY(fake.windows[1]->wanted);
        QVERIFY(!fake.windows[0]->wanted);
        fake.now += 1;
        fake.windows[1]->onFrame(fake.now);
        fake.now += 0.5;
        fake.windows[1]->onFrame(fake.now);
        fake.now += 0.001;
        fake.windows[1]->onFrame(fake.now);
        QCOMPARE(once, 1);
        // The frames come 0.5 s and then 0.001 s apart after the first, giving 0.05 and 1/240; the
        // third step makes the count 3 and ends the animation.
        QCOMPARE(steps, QList<double>({1.0 / 60, 0.05, 1.0 / 240}));
        QVERIFY(!ink.hasAnimation(id));
        QVERIFY(!fake.windows[1]->wanted);
        // After a pause the first step is 1/60 s again.
        ink.addAnimation({}, [&](double dt) {
            steps << dt;
            return false;
        });
        fake.now += 3;
        fake.windows[1]->onFrame(fake.now);
        // Measured from the last frame, the 3 s gap would have been clamped to 0.05; 1/60 shows
        // that the pause forgot that frame's time.
        QCOMPARE(steps.last(), 1.0 / 60);
    }

    void stepsAddedDuringAFrameRunOnTheNext()
    {
        FakeDisplays fake;
        fake.displays = {display(0, 0, 800, 600)};
        InkStage ink(fake.dependencies());
        int later = 0;
        const QUuid id = QUuid::createUuid();
        ink.addAnimation(id, [&](double) {
            ink.addAnimation({}, [&](double) {
                ++later;
                return false;
            });
            // Replacing itself under the same id keeps one entry.
            ink.addAnimation(id, [](double) { return false; });
            // This true comes from a step that has already been replaced. It must not bring the
            // old step back, or the second frame would add more steps and the count would not
            // reach 0.
            return true;
        });
        fake.run(ink, 1.0 / 60);
        QCOMPARE(later, 0);
        QCOMPARE(ink.animationCount(), 2);
        fake.run(ink, 1.0 / 60);
        QCOMPARE(later, 1);
        QCOMPARE(ink.animationCount(), 0);
    }

    void aPenLineDrawsItselfIn()
    {
        const PenPath pen = penPath({{100, 100}, {300, 100}}, false);
        // Twice the width plus 4 is 10, so the box from (100, 100) to (300, 100) grows to start at
        // (90, 90) and measure 220 by 20.
        PenLine line(pen.path, 3, QColor(232, 84, 26), Qt::white);
        // The container: the path's box grown by the edge and the ink.
        QCOMPARE(QRectF(line.position(), line.size()), QRectF(90, 90, 220, 20));
        QCOMPARE(line.strokeEnd(), 1.0);
        // Paints the line straight into an image, with no window, and reads the middle row; x is
        // in path coordinates, so the container's left edge of 90 is taken off.
        auto inkAt = [&](double x) {
            QImage image(int(line.width()), int(line.height()), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            line.paint(&painter);
            painter.end();
            return image.pixelColor(int(x - 90), 10);
        };
        // Half of the 200 long path ends at x = 200: 150 is inked and 280 still bare.
        line.setStrokeEnd(0.5);
        QCOMPARE(inkAt(150), QColor(232, 84, 26));
        QCOMPARE(inkAt(280).alpha(), 0);

        line.setStrokeEnd(0);
        line.draw(0.3);
        QVERIFY(line.drawing());
        QTRY_COMPARE_WITH_TIMEOUT(line.strokeEnd(), 1.0, 20000);
        QVERIFY(!line.drawing());

        setReduceMotion(true);
        line.setStrokeEnd(0);
        line.draw(0.3);
        QVERIFY(!line.drawing());
        QCOMPARE(line.strokeEnd(), 1.0);
        setReduceMotion(false);
    }

    // Without a compositor the window is cut to this: only the stroke of
    // what is shown counts, however deep it sits.
    void theOverlayCountsOnlyShownInk()
    {
        InkStageOverlay overlay(display(0, 0, 800, 600, 1));
        overlay.presenter().reshape();
        QVERIFY(overlay.presenter().drawn().isEmpty());
        // Ink inside a moved parent, so the region must be in window coordinates: the stroke runs
        // from (100, 100) to (140, 100).
        auto* holder = new QQuickItem(overlay.root());
        holder->setPosition({100, 100});
        const PenPath pen = penPath({{0, 0}, {40, 0}}, false);
        auto* shown = new PenLine(pen.path, 2, Qt::red, Qt::white, holder);
        auto* faded = new PenLine(pen.path, 2, Qt::red, Qt::white, holder);
        faded->setOpacity(0);
        // Directly under the root, its stroke would sit near (0, 0), away from the shown one, and
        // would alter the region if counted.
        auto* hidden = new PenLine(pen.path, 2, Qt::red, Qt::white, overlay.root());
        hidden->setVisible(false);
        overlay.presenter().reshape();
        const QRegion stroke = DrawnRegion::ofPath(
            shown->itemTransform(nullptr, nullptr).map(shown->drawnOutline()), QRect(0, 0, 800, 600));
        // Two empty regions would compare equal, so the expected one is checked first.
        QVERIFY(!stroke.isEmpty());
        QCOMPARE(overlay.presenter().drawn(), stroke);
    }

    void theNotchRimIsTracedOnTheStage()
    {
        FakeDisplays fake;
        fake.displays = {display(0, 0, 1512, 982), display(1512, 0, 1920, 1080)};
        InkStage ink(fake.dependencies());
        NotchRim::Dependencies deps;
        deps.screens = [] {
            return ScreenSpace({{QRect(0, 0, 1512, 982), QRect(0, 30, 1512, 952)},
                                {QRect(1512, 0, 1920, 1080), QRect(1512, 30, 1920, 1050)}});
        };
        // x = 2000 falls in the second display, which spans 1512 to 3432.
        deps.pointer = [] { return QPointF(2000, 500); };
        deps.reduceMotion = [] { return true; };
        deps.stageFor = [&](const QRectF& frame) -> std::optional<std::pair<QQuickItem*, QPointF>> {
            InkStage::Stage* stage = ink.stageFor(frame);
            if (!stage)
                return std::nullopt;
            // The display's corner goes along with the root so that the rim can turn desktop
            // coordinates into stage ones.
            return std::make_pair(stage->root(), stage->bounds().topLeft());
        };
        NotchRim rim(deps);
        rim.trace(1);
        QCOMPARE(rim.running(), 1);
        QQuickItem* second = ink.stages()[1]->root();
        QCOMPARE(second->childItems().size(), 1);
        QVERIFY(ink.stages()[0]->root()->childItems().isEmpty());
        // Stage-local: the notch sits centred at the top of the second display.
        const QRectF drawn(second->childItems().first()->position(), second->childItems().first()->size());
        // Half of 1920 is 960; desktop coordinates would give 2472 instead.
        QVERIFY(drawn.top() == 0 && std::abs(drawn.center().x() - 960) < 1);
        QTRY_COMPARE_WITH_TIMEOUT(rim.running(), 0, 10000);
        QVERIFY(second->childItems().isEmpty());

        NotchRim none({deps.screens, deps.pointer, deps.reduceMotion,
                       [](const QRectF&) { return std::optional<std::pair<QQuickItem*, QPointF>>(); }});
        none.trace(2);
        QCOMPARE(none.running(), 0);
    }
};

QTEST_MAIN(InkStageTest)
#include "tst_inkstage.moc"
