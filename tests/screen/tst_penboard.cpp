#include "FakeClock.h"
#include "FakeInkStage.h"

#include "screen/PenBoard.h"

#include <QPainter>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

struct Rig {
    FakeDisplays displays;
    FakeClock clock;
    QPointF pointer{100, 100};
    QStringList log;
    int trayRefreshes = 0;
    std::unique_ptr<InkStage> stage;
    std::unique_ptr<PenBoard> board;

    explicit Rig(QList<InkDisplay> screens = {display(0, 0, 1512, 982)})
    {
        displays.displays = screens;
        stage = std::make_unique<InkStage>(displays.dependencies());
        PenBoard::Dependencies deps;
        deps.stage = stage.get();
        deps.clock = &clock;
        deps.pointer = [this] { return pointer; };
        deps.refreshClearTray = [this] { ++trayRefreshes; };
        deps.log = [this](const QString& line) { log << line; };
        board = std::make_unique<PenBoard>(deps);
    }

    // A stroke straight to the right, `length` points long, from `from`.
    void stroke(QPointF from, double length)
    {
        BoardCanvas* canvas = board->canvas();
        canvas->press(from);
        for (double x = 5; x <= length + 1e-9; x += 5)
            canvas->drag(from + QPointF(x, 0));
        canvas->release(from + QPointF(length, 0));
    }

    FakeStageWindow& window(int i) { return *displays.windows[size_t(i)]; }
};

} // namespace

class PenBoardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void strokes_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("meaningful");
        QTest::newRow("a tap") << 0.0 << false << false;
        QTest::newRow("5 pt") << 5.0 << false << false;
        QTest::newRow("10 pt") << 10.0 << true << false;
        QTest::newRow("25 pt") << 25.0 << true << false;
        QTest::newRow("30 pt") << 30.0 << true << false;
        QTest::newRow("40 pt") << 40.0 << true << true;
    }

    void strokes()
    {
        QFETCH(double, length);
        QFETCH(bool, shown);
        QFETCH(bool, meaningful);
        Rig rig;
        rig.board->penOut(false);
        QVERIFY(rig.board->isDrawing());
        QCOMPARE(rig.log, QStringList{"draw: pen out on 1512x982"});
        rig.stroke({100, 100}, length);
        // Drawn on screen from 10 pt, with its white edge 4 pt round its points.
        QCOMPARE(rig.board->canvas()->drawnOutline().boundingRect().toAlignedRect(),
                 shown ? QRect(96, 96, int(length) + 8, 8) : QRect());
        QCOMPARE(rig.board->hasMarks(), meaningful);
        QCOMPARE(rig.board->currentStrokes().size(), meaningful ? 1 : 0);
        rig.board->penAway(10, false);
        QCOMPARE(rig.log.last(), QStringLiteral("draw: pen away, %1 strokes kept").arg(meaningful ? 1 : 0));
        QCOMPARE(rig.log.contains(QStringLiteral("draw: first stroke")), meaningful);
        QCOMPARE(rig.board->hasMarks(), meaningful);
        // Nothing meaningful: cleared at once; otherwise the marks wait.
        QCOMPARE(rig.board->clearPending(), meaningful);
        QCOMPARE(rig.board->canvas()->isVisible(), meaningful);
    }

    void marksNobodyAsksAboutClearAfterTenSeconds()
    {
        Rig rig;
        rig.board->penOut(false);
        rig.stroke({100, 100}, 60);
        rig.stroke({100, 200}, 60);
        QCOMPARE(rig.log.count(QStringLiteral("draw: first stroke")), 1);
        QCOMPARE(rig.trayRefreshes, 1);
        rig.board->penAway(10, false);
        rig.clock.advance(9.9);
        QVERIFY(rig.board->hasMarks());
        rig.clock.advance(0.2);
        QVERIFY(!rig.board->hasMarks());
        QCOMPARE(rig.log.last(), QStringLiteral("draw: no question for the circle, cleared"));
        QCOMPARE(rig.trayRefreshes, 2);
        QVERIFY(!rig.board->canvas()->isVisible());

        // Asking for the strokes stops the clear.
        rig.board->penOut(false);
        rig.stroke({100, 100}, 60);
        rig.board->penAway(10, false);
        QCOMPARE(rig.board->currentStrokes().size(), 1);
        rig.clock.advance(20);
        QVERIFY(rig.board->hasMarks());
    }

    void strokesForTheQuestionAreTopLeftGlobal()
    {
        Rig rig({display(0, 0, 1512, 982), display(1512, 0, 1920, 1080)});
        rig.board->penOut(true);
        // A point 20 pt above the bottom of a 982 pt display.
        rig.board->canvas()->press({10, 962});
        rig.board->canvas()->drag({10, 900});
        QVERIFY(rig.board->isDrawing());
        const QList<DrawingBoard::Stroke> strokes = rig.board->strokesForQuestion();
        QVERIFY(!rig.board->isDrawing());
        QVERIFY(rig.board->hasMarks());
        QVERIFY(!rig.board->clearPending());
        QCOMPARE(strokes, (QList<DrawingBoard::Stroke>{{{10, 962}, {10, 900}}}));
        QCOMPARE(rig.log.last(), QStringLiteral("draw: 1 strokes go with the picture"));
        QCOMPARE(rig.board->drawnScreenFrame(), std::optional<QRectF>(QRectF(0, 0, 1512, 982)));

        // On the second display the origin moves the points along.
        rig.board->clear();
        rig.pointer = {2000, 500};
        rig.board->penOut(false);
        rig.board->canvas()->press({10, 20});
        rig.board->canvas()->drag({60, 20});
        QCOMPARE(rig.board->strokesForQuestion(), (QList<DrawingBoard::Stroke>{{{1522, 20}, {1572, 20}}}));
        QCOMPARE(rig.board->drawnScreenFrame(), std::optional<QRectF>(QRectF(1512, 0, 1920, 1080)));
    }

    void onePointerGrabPerPenOut()
    {
        Rig rig;
        rig.board->penOut(false);
        rig.board->penOut(false);
        QCOMPARE(rig.window(0).pushes, 1);
        QVERIFY(rig.window(0).takesPointer);
        rig.stroke({100, 100}, 50);
        rig.board->penAway(0, true);
        rig.board->penAway(0, true);
        rig.board->clear();
        QCOMPARE(rig.window(0).pops, 1);
        QVERIFY(!rig.window(0).takesPointer);
        rig.board->penOut(false);
        rig.board->clear();
        QCOMPARE(rig.window(0).pushes, 2);
        QCOMPARE(rig.window(0).pops, 2);
    }

    void marksStayOnlyOnTheSameDisplay()
    {
        Rig rig({display(0, 0, 1512, 982), display(1512, 0, 1920, 1080)});
        rig.board->penOut(false);
        rig.stroke({100, 100}, 60);
        rig.board->penAway(10, false);
        rig.board->penOut(false);
        QCOMPARE(rig.log.last(), QStringLiteral("draw: pen out on 1512x982, marks kept"));
        QVERIFY(rig.board->hasMarks());
        QCOMPARE(rig.board->canvas()->strokes().size(), 1);
        rig.board->penAway(10, false);
        rig.pointer = {2000, 500};
        rig.board->penOut(false);
        QCOMPARE(rig.log.last(), QStringLiteral("draw: pen out on 1920x1080"));
        QVERIFY(!rig.board->hasMarks());
        QVERIFY(rig.board->canvas()->strokes().isEmpty());
        QCOMPARE(rig.board->canvas()->parentItem(), rig.window(1).root());
    }

    void theTipFollowsThePointerAndItsTrailIsShort()
    {
        Rig rig;
        rig.board->penOut(true);
        QCOMPARE(rig.board->canvas()->tip(), std::optional<QPointF>(QPointF(100, 100)));
        rig.pointer = {100.3, 100.2};
        rig.board->followPointer();
        QCOMPARE(rig.board->canvas()->tip(), std::optional<QPointF>(QPointF(100, 100)));
        rig.pointer = {300, 200};
        rig.board->followPointer();
        QCOMPARE(rig.board->canvas()->tip(), std::optional<QPointF>(QPointF(300, 200)));
        rig.stroke({100, 100}, 200);
        QCOMPARE(rig.board->canvas()->tip(), std::optional<QPointF>(QPointF(300, 100)));
        // The drawing itself: ink under the tip's ring, the trail and strokes.
        rig.board->canvas()->setSize({400, 300});
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        rig.board->canvas()->paint(&painter);
        painter.end();
        QCOMPARE(image.pixelColor(200, 100), QColor(232, 84, 26));
        QCOMPARE(image.pixelColor(300, 91).alpha(), 255);
        QCOMPARE(image.pixelColor(200, 150).alpha(), 0);
    }

    void aDroppedDisplayTakesItsMarks()
    {
        Rig rig({display(0, 0, 1512, 982), display(1512, 0, 1920, 1080)});
        rig.pointer = {2000, 500};
        rig.board->penOut(false);
        rig.stroke({100, 100}, 60);
        rig.board->penAway(10, false);
        rig.displays.displays.removeLast();
        rig.stage->syncStages();
        QVERIFY(!rig.board->hasMarks());
        QVERIFY(!rig.board->isDrawing());
        QVERIFY(!rig.board->drawnScreenFrame());
    }
};

QTEST_MAIN(PenBoardTest)
#include "tst_penboard.moc"
