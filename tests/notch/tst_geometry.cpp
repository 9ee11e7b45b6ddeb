/*
 * Checks the geometry behind the notch with hand-made screens and no window: where screens lie,
 * which one the pointer is on, the notch rectangle, the rim and its animation, and the launch
 * chip's size. ScreenSpace turns Qt's downward y into an upward one measured from the bottom of
 * the first screen, and notchRect works in that space. The rim path is y-down instead, with its
 * open edge at y 0. The tests share no state, so their order does not matter.
 */
#include "kit/ScreenSpace.h"
#include "notch/NotchGeometry.h"

#include <QGuiApplication>
#include <QTest>

using namespace vimsel;

class GeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screensSeenYUp();
    void screenUnderPointer_data();
    void screenUnderPointer();
    void notchOfScreen_data();
    void notchOfScreen();
    void rimPathOutline();
    void rimTrace_data();
    void rimTrace();
    void rimTraceReduceMotionOnlyPulses();
    void rimTrackValues();
    void launchChipWidth_data();
    void launchChipWidth();
};

namespace {

// Two 1920x1080 screens side by side, the primary with a 24 px top panel.
ScreenSpace twoScreens()
{
    return ScreenSpace({{QRect(0, 0, 1920, 1080), QRect(0, 24, 1920, 1056)},
                        {QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)}});
}

// The strip is taken off the top. With y upwards that only lowers the height, and the visible
// frame still starts at 0.
ScreenFrames frames(double stripHeight)
{
    return {QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900 - stripHeight)};
}

} // namespace

void GeometryTest::screensSeenYUp()
{
    // A second screen placed below the primary one lies below y 0.
    const ScreenSpace space({{QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)},
                             {QRect(0, 1080, 1280, 800), QRect(0, 1080, 1280, 760)}});
    QCOMPARE(space.frames(0).frame, QRectF(0, 0, 1920, 1080));
    QCOMPARE(space.frames(0).visibleFrame, QRectF(0, 0, 1920, 1050));
    QCOMPARE(space.frames(0).topStrip(), 30.0);
    // In y-down terms this screen spans 1080 to 1880. Measured up from the first screen's bottom
    // at 1080 that is -800 to 0.
    QCOMPARE(space.frames(1).frame, QRectF(0, -800, 1280, 800));
    QCOMPARE(space.frames(1).visibleFrame, QRectF(0, -760, 1280, 760));
    const QRectF card(100, 200, 400, 120);
    QCOMPARE(space.toYDown(space.toYUp(card)), card);
    // The rectangle's bottom edge, 34 + 120 = 154, becomes its y: 1080 - 154 = 926.
    QCOMPARE(space.toYUp(QRectF(100, 34, 400, 120)), QRectF(100, 926, 400, 120));
    QCOMPARE(space.toYUp(QPointF(5, 0)), QPointF(5, 1080));
}

void GeometryTest::screenUnderPointer_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<int>("screen");
    QTest::newRow("left") << QPointF(10, 500) << 0;
    QTest::newRow("right") << QPointF(3000, 500) << 1;
    QTest::newRow("on the boundary: the first wins") << QPointF(1920, 500) << 0;
    QTest::newRow("nowhere: the primary") << QPointF(-50, 5000) << 0;
}

void GeometryTest::screenUnderPointer()
{
    QFETCH(QPointF, pointer);
    QFETCH(int, screen);
    QCOMPARE(twoScreens().screenAt(pointer), std::optional<qsizetype>(screen));
    // Falling back to the primary screen needs one to exist; with no screens the answer is empty.
    QCOMPARE(ScreenSpace().screenAt(pointer), std::nullopt);
}

void GeometryTest::notchOfScreen_data()
{
    QTest::addColumn<double>("strip");
    QTest::addColumn<QRectF>("notch");
    // 185 wide and centred on 720 gives x 627.5, and the top touches 900. Strips of 20 to 44 set
    // the notch's height; outside that range, as at 19 and 45, it is 24.
    QTest::newRow("24 pt panel") << 24.0 << QRectF(627.5, 876, 185, 24);
    QTest::newRow("20 pt panel") << 20.0 << QRectF(627.5, 880, 185, 20);
    QTest::newRow("44 pt panel") << 44.0 << QRectF(627.5, 856, 185, 44);
    QTest::newRow("19 pt panel") << 19.0 << QRectF(627.5, 876, 185, 24);
    QTest::newRow("45 pt panel") << 45.0 << QRectF(627.5, 876, 185, 24);
    QTest::newRow("no panel") << 0.0 << QRectF(627.5, 876, 185, 24);
}

void GeometryTest::notchOfScreen()
{
    QFETCH(double, strip);
    QFETCH(QRectF, notch);
    QCOMPARE(notchRect(frames(strip)), notch);
}

void GeometryTest::rimPathOutline()
{
    const QPainterPath path = notchRimPath(QRectF(10, 0, 100, 30), 12);
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(10, 0));
    QCOMPARE(path.currentPosition(), QPointF(110, 0));
    // Open at the top: the path reaches the bottom but never runs along y 0.
    const QRectF bounds = path.boundingRect();
    QCOMPARE(bounds, QRectF(10, 0, 100, 30));
    // Half way along the path lies at the middle of the bottom edge, which shows that both sides
    // are equally long.
    const QPointF middle = path.pointAtPercent(0.5);
    QVERIFY(qAbs(middle.x() - 60) < 0.01 && qAbs(middle.y() - 30) < 0.01);
}

void GeometryTest::rimTrace_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<double>("duration");
    // One cycle lasts 0.9 s. The count is kept between 1 and 3, so 5 gives 3 cycles and 2.7 s.
    QTest::newRow("0") << 0 << 1 << 0.9;
    QTest::newRow("negative") << -3 << 1 << 0.9;
    QTest::newRow("2") << 2 << 2 << 1.8;
    QTest::newRow("5") << 5 << 3 << 2.7;
}

void GeometryTest::rimTrace()
{
    QFETCH(int, times);
    QFETCH(int, cycles);
    QFETCH(double, duration);
    const RimTrace trace = RimTrace::of(QRectF(100, 0, 185, 30), times, false);
    QCOMPARE(trace.cycles, cycles);
    QVERIFY(qFuzzyCompare(trace.duration, duration));
    // The traced rectangle is 1.5 wider on either side, 100 - 1.5 and 185 + 3, with top and height
    // unchanged.
    QCOMPARE(trace.rect, QRectF(98.5, 0, 188, 30));
    QCOMPARE(trace.radius, 12.0);
    QCOMPARE(trace.opacity.size(), 4 * cycles);
    QCOMPARE(trace.strokeEnd.size(), 3 * cycles);
    QCOMPARE(trace.opacity.first(), (RimTrace::Key{0, 0}));
    QCOMPARE(trace.opacity.last(), (RimTrace::Key{1, 0}));
    // Key times are fractions of the whole duration, so a step at 0.08 of one cycle comes at 0.04
    // when there are two.
    QVERIFY(qFuzzyCompare(trace.opacity[1].time, 0.08 / cycles));
    QVERIFY(qFuzzyCompare(trace.strokeEnd[1].time, 0.45 / cycles));
    QCOMPARE(trace.strokeEnd[1].value, 1.0);
}

void GeometryTest::rimTraceReduceMotionOnlyPulses()
{
    const RimTrace trace = RimTrace::of(QRectF(0, 0, 185, 16), 1, true);
    QVERIFY(trace.strokeEnd.isEmpty());
    QCOMPARE(trace.opacity.size(), 4);
    // Half of the height 16. At height 30 the radius is 12, not 15, so it has an upper limit.
    QCOMPARE(trace.radius, 8.0);
}

void GeometryTest::rimTrackValues()
{
    const RimTrace trace = RimTrace::of(QRectF(0, 0, 185, 24), 1, false);
    QCOMPARE(RimTrace::valueAt(trace.opacity, 0), 0.0);
    // Values between keys are linear: opacity goes from 0 to 1 by 0.08, so 0.04 gives one half.
    QCOMPARE(RimTrace::valueAt(trace.opacity, 0.04), 0.5);
    QCOMPARE(RimTrace::valueAt(trace.opacity, 0.3), 1.0);
    QCOMPARE(RimTrace::valueAt(trace.opacity, 1), 0.0);
    QVERIFY(qFuzzyCompare(RimTrace::valueAt(trace.strokeEnd, 0.225), 0.5));
    QCOMPARE(RimTrace::valueAt(trace.strokeEnd, 0.7), 1.0);
    // An empty track counts as 1, so a trace without stroke keys has its whole outline drawn.
    QCOMPARE(RimTrace::valueAt({}, 0.1), 1.0);
}

void GeometryTest::launchChipWidth_data()
{
    QTest::addColumn<double>("titleWidth");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("wide title") << 250.0 << QSizeF(300, 40);
    // 40.2 rounds up to 41, plus 57 makes 98. A 250 wide title would need 307 and is capped at
    // 300.
    QTest::newRow("fraction rounds up") << 40.2 << QSizeF(98, 40);
    QTest::newRow("empty") << 0.0 << QSizeF(57, 40);
}

void GeometryTest::launchChipWidth()
{
    QFETCH(double, titleWidth);
    QFETCH(QSizeF, size);
    QCOMPARE(launchChipSize(titleWidth), size);
    // The overload that measures text is tried with the empty title only, whose width does not
    // depend on the fonts installed.
    if (titleWidth == 0)
        QCOMPARE(launchChipSize(QString()), size);
}

QTEST_MAIN(GeometryTest)
#include "tst_geometry.moc"
