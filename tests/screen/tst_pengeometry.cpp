#include "screen/InkPalette.h"
#include "screen/PenGeometry.h"

#include <QTest>

#include <cmath>

using namespace vimsel;

class PenGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundedRectCapsTheRadiusAndCloses()
    {
        const PenPath pen = roundedRectPoints(QRectF(0, 0, 100, 20), 14);
        QCOMPARE(pen.points.size(), 30);
        QCOMPARE(pen.lengths.size(), 30);
        QCOMPARE(pen.points.first(), pen.points.last());
        QCOMPARE(pen.points.first(), QPointF(10, 0));
        // Radius 10: the top-right arc starts straight above its centre (90, 10).
        QCOMPARE(pen.points[1], QPointF(90, 0));
        QVERIFY(std::abs(pen.points[7].x() - 100) < 1e-9 && std::abs(pen.points[7].y() - 10) < 1e-9);
        // Clockwise on screen: the second corner lies below the first.
        QVERIFY(pen.points[14].y() > pen.points[7].y());
    }

    void arrowIsSeededAndEndsOnItsTip()
    {
        const QPointF tip(300, 200);
        const PenPath a = arrowPoints(tip, 7);
        QCOMPARE(a.points.size(), 35);
        QCOMPARE(a.points, arrowPoints(tip, 7).points);
        QCOMPARE(arrowPoints(tip, 0).points, arrowPoints(tip, 1).points);
        QVERIFY(arrowPoints(tip, 2).points != arrowPoints(tip, 1).points);
        QCOMPARE(a.points.first(), tip + QPointF(-110, -72));
        QCOMPARE(a.points[30], tip);
        QCOMPARE(a.points[32], tip);
        QCOMPARE(a.points[34], tip);
        QVERIFY(std::abs(std::hypot(a.points[31].x() - tip.x(), a.points[31].y() - tip.y()) - 14) < 1e-9);
    }

    void penPathMeasuresAndSmooths()
    {
        const PenPath pen = penPath({{0, 0}, {3, 4}, {3, 10}}, true);
        QCOMPARE(pen.lengths, QList<double>({0, 5, 11}));
        QCOMPARE(pen.path.elementCount(), 1 + 3 + 1); // move, one quad (3 elements), a line
        QCOMPARE(penPath({}, false).lengths, QList<double>({0}));
        QVERIFY(penPath({}, false).path.isEmpty());
    }

    void pointAlong_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QPointF>("expected");
        const QList<QPointF> line{{0, 0}, {10, 0}, {10, 10}};
        QTest::newRow("below 0") << line << -1.0 << QPointF(0, 0);
        QTest::newRow("above 1") << line << 2.0 << QPointF(10, 10);
        QTest::newRow("half") << line << 0.5 << QPointF(10, 0);
        QTest::newRow("quarter") << line << 0.25 << QPointF(5, 0);
        QTest::newRow("coincident") << QList<QPointF>{{4, 4}, {4, 4}, {4, 4}} << 0.5 << QPointF(4, 4);
        QTest::newRow("one point") << QList<QPointF>{{3, 2}} << 0.7 << QPointF(3, 2);
        QTest::newRow("none") << QList<QPointF>{} << 0.7 << QPointF(0, 0);
    }

    void pointAlong()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, fraction);
        QFETCH(QPointF, expected);
        const PenPath pen = penPath(points, false);
        const PathPoint at = vimsel::pointAlong(points, pen.lengths, fraction);
        QCOMPARE(at.point, expected);
        QVERIFY(std::isfinite(at.angle));
    }

    void palettes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("main");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("ocean") << "ocean" << QColor(74, 125, 255) << QColor(74, 125, 255);
        QTest::newRow("sky") << "sky" << QColor(74, 125, 255) << QColor(31, 95, 143);
        QTest::newRow("mint") << "mint" << QColor(45, 184, 121) << QColor(24, 112, 63);
        QTest::newRow("rose") << "rose" << QColor(255, 194, 61) << QColor(122, 91, 0);
        QTest::newRow("mono") << "mono" << QColor(255, 106, 43) << QColor(63, 63, 73);
        QTest::newRow("aurora") << "aurora" << QColor(255, 106, 43) << QColor(232, 84, 26);
        QTest::newRow("capital Ocean is unknown") << "Ocean" << QColor(255, 106, 43) << QColor(232, 84, 26);
        QTest::newRow("empty") << "" << QColor(255, 106, 43) << QColor(232, 84, 26);
    }

    void palettes()
    {
        QFETCH(QString, name);
        QFETCH(QColor, main);
        QFETCH(QColor, ink);
        QCOMPARE(penPalette(name).main, main);
        QCOMPARE(penColors(name).ink, ink);
    }
};

QTEST_GUILESS_MAIN(PenGeometryTest)
#include "tst_pengeometry.moc"
