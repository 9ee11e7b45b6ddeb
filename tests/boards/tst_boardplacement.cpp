// Where a new board goes, y-up on a 1512 × 982 screen: the top row 84 from
// the left and 90 under the top, under the notch zone when too wide, beside
// or under the boards already open, and the clamp when nothing fits.

#include "boards/BoardPlacement.h"

#include <QTest>

using namespace vimsel;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

const BoardPlacement::Insets insets{18, 28, 48, 28};

QSizeF panelFor(double paperWidth, double paperHeight)
{
    return {paperWidth + insets.left + insets.right, paperHeight + insets.top + insets.bottom};
}

} // namespace

class TestBoardPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void origins_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QList<QRectF>>("others");
        QTest::addColumn<std::optional<double>>("lowest");
        QTest::addColumn<QPointF>("paperAt");
        const QRectF screen(0, 0, 1512, 982);
        const std::optional<double> none;
        QTest::newRow("fits the top row") << screen << QSizeF(300, 200) << QList<QRectF>() << none
                                          << QPointF(84, 692);
        QTest::newRow("too wide: under the zone") << screen << QSizeF(544, 200) << QList<QRectF>() << none
                                                  << QPointF(84, 470);
        QTest::newRow("the zone follows low cards") << screen << QSizeF(544, 200) << QList<QRectF>()
                                                    << std::optional<double>(600) << QPointF(84, 388);
        QTest::newRow("high cards: 300 under the top") << screen << QSizeF(544, 200) << QList<QRectF>()
                                                       << std::optional<double>(900) << QPointF(84, 470);
        QTest::newRow("beside the first") << screen << QSizeF(150, 200) << QList<QRectF>{{84, 692, 150, 200}} << none
                                          << QPointF(258, 692);
        QTest::newRow("under the zone beside the first")
            << screen << QSizeF(300, 200) << QList<QRectF>{{84, 692, 300, 200}} << none << QPointF(408, 470);
        QTest::newRow("under the first board")
            << screen << QSizeF(544, 200) << QList<QRectF>{{84, 300, 800, 370}} << none << QPointF(84, 76);
        QTest::newRow("a board on another screen is ignored")
            << screen << QSizeF(300, 200) << QList<QRectF>{{-1400, 692, 300, 200}} << none << QPointF(84, 692);
        QTest::newRow("a screen at negative x") << QRectF(-1512, 0, 1512, 982) << QSizeF(300, 200)
                                                << QList<QRectF>() << none << QPointF(-1428, 692);
        QTest::newRow("nothing fits: the clamp")
            << screen << QSizeF(1400, 800) << QList<QRectF>{{24, 24, 1464, 500}} << none << QPointF(84, 92);
        QTest::newRow("clamped to the right margin")
            << screen << QSizeF(1480, 300) << QList<QRectF>() << none << QPointF(24, 592);
    }
    void origins()
    {
        QFETCH(QRectF, screen);
        QFETCH(QSizeF, paper);
        QFETCH(QList<QRectF>, others);
        QFETCH(std::optional<double>, lowest);
        QFETCH(QPointF, paperAt);
        const QPointF origin =
            BoardPlacement::origin(panelFor(paper.width(), paper.height()), insets, screen, others, lowest);
        QCOMPARE(origin, QPointF(paperAt.x() - insets.left, paperAt.y() - insets.bottom));
    }

    void zone()
    {
        const QRectF zone = BoardPlacement::notchZone(QRectF(0, 0, 1512, 982), std::nullopt);
        QCOMPARE(zone, QRectF(476, 682, 560, 300));
        // Cards down to the screen's bottom still leave 24.
        QCOMPARE(BoardPlacement::notchZone(QRectF(0, 0, 1512, 982), -50.0).top(), 24.0);
    }
};

QTEST_APPLESS_MAIN(TestBoardPlacement)
#include "tst_boardplacement.moc"
