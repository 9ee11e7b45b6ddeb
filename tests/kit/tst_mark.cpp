/*
 * Follows the mark from its state to its pixels. A MarkState is applied to a MarkAnimator, which
 * gives the value of each property at a time; MarkLayout fits the design into a box, and
 * MarkPainter and OrbMark draw it. Times are plain numbers handed in by the tests, so nothing
 * waits on a clock. Motion is checked as numbers and drawings by the alpha of single pixels, which
 * ties the drawing tests to the design's coordinates.
 */
#include "kit/mark/MarkAnimator.h"
#include "kit/mark/MarkLayout.h"
#include "kit/mark/MarkPainter.h"
#include "kit/mark/MarkShape.h"
#include "kit/mark/OrbMark.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace vimsel;
using P = MarkProperty;

// QTest's data columns keep their values as QVariant, which needs these types declared as
// metatypes. The macro specialises a Qt template, so it has to stand at global scope with the full
// names.
Q_DECLARE_METATYPE(vimsel::MarkState)
Q_DECLARE_METATYPE(vimsel::MarkProperty)
Q_DECLARE_METATYPE(vimsel::OrbMark::MenuBarState)

namespace {

// The default size is that of the default crop, so one design unit is one pixel and the tests can
// turn design coordinates into pixels by subtraction alone.
QImage stillImage(const MarkState& state, QSizeF size = {62, 56})
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; only after this fill does alpha 0 mean that nothing was
    // drawn there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    MarkPainter::drawStill(painter, state, Qt::white, std::nullopt, MarkLayout::defaultCrop(),
                           size);
    return image;
}

// Coordinates are cut, not rounded, to whole pixels, and have to lie inside the image.
int alphaAt(const QImage& image, double x, double y)
{
    return qAlpha(image.pixel(int(x), int(y)));
}

} // namespace

class TestMark : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equality()
    {
        QVERIFY(MarkState::working(1, 2) == MarkState::working(1, 2));
        QVERIFY(!(MarkState::working(1, 2) == MarkState::working(1, 3)));
        // Zero counts do not make a working state equal to idle: the kind of state is compared
        // too.
        QVERIFY(!(MarkState::working(0, 0) == MarkState::idle()));
        QVERIFY(MarkState::idle() == MarkState::idle());
    }

    void layout_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<double>("unit");
        QTest::addColumn<double>("boost");
        QTest::addColumn<QPointF>("designCentre"); // where the crop's centre lands

        const QRectF crop = MarkLayout::defaultCrop();
        QTest::newRow("exact") << QRectF(0, 0, 62, 56) << crop << 1.0 << 0.0 << QPointF(31, 28);
        QTest::newRow("wide box") << QRectF(0, 0, 124, 56) << crop << 1.0 << 0.0
                                  << QPointF(62, 28);
        // The width limits the unit: 31 / 62 = 0.5, less than 200 / 56. At that unit 76 design
        // units take 38 points, which gives the boost (40 - 38) / 22 = 2 / 22. The centre lies at
        // 10 + 31 / 2 = 25.5.
        QTest::newRow("tall box") << QRectF(10, 0, 31, 200) << crop << 0.5 << 2.0 / 22
                                  << QPointF(25.5, 100);
        // A 76-unit box of 18 pt: full boost; 40 pt or more: none.
        QTest::newRow("small") << QRectF(0, 0, 18, 18) << QRectF(12, 12, 76, 76) << 18.0 / 76
                               << 1.0 << QPointF(9, 9);
        QTest::newRow("large") << QRectF(0, 0, 40, 40) << QRectF(12, 12, 76, 76) << 40.0 / 76
                               << 0.0 << QPointF(20, 20);
        // Halfway between 18 and 40 points: (40 - 29) / 22 = 0.5.
        QTest::newRow("between") << QRectF(0, 0, 29, 29) << QRectF(12, 12, 76, 76) << 29.0 / 76
                                 << 0.5 << QPointF(14.5, 14.5);
    }

    void layout()
    {
        QFETCH(QRectF, bounds);
        QFETCH(QRectF, crop);
        QFETCH(double, unit);
        QFETCH(double, boost);
        QFETCH(QPointF, designCentre);
        const MarkLayout layout = MarkLayout::fit(bounds, crop);
        QCOMPARE(layout.unit, unit);
        // An absolute tolerance, because several rows expect 0, where the relative comparison
        // QCOMPARE does for doubles leaves no room for rounding.
        QVERIFY(std::abs(layout.boost - boost) < 1e-9);
        const QPointF mapped = layout.map(crop.center());
        QVERIFY2(std::abs(mapped.x() - designCentre.x()) < 1e-9 &&
                     std::abs(mapped.y() - designCentre.y()) < 1e-9,
                 qPrintable(QStringLiteral("(%1, %2)").arg(mapped.x()).arg(mapped.y())));
    }

    // The pose sampled at a time after the state was applied.
    void poses_data()
    {
        QTest::addColumn<MarkState>("state");
        QTest::addColumn<double>("boost");
        QTest::addColumn<double>("time");
        QTest::addColumn<MarkProperty>("property");
        QTest::addColumn<double>("expected");

        const double pi = std::numbers::pi;
        QTest::newRow("idle caret shown") << MarkState::idle() << 0.0 << 0.2 << P::CaretOpacity << 1.0;
        QTest::newRow("idle caret blinked") << MarkState::idle() << 0.0 << 0.6 << P::CaretOpacity << 0.0;
        // The blink has a period of 1.06, half of it shown and half hidden, so 1.1 is 0.04 into
        // the second round and the caret is back.
        QTest::newRow("idle blink repeats") << MarkState::idle() << 0.0 << 1.1 << P::CaretOpacity << 1.0;

        QTest::newRow("intro ring drawing starts") << MarkState::intro() << 0.0 << 0.0
                                                   << P::RingStrokeEnd << 0.0;
        QTest::newRow("intro ring drawn") << MarkState::intro() << 0.0 << 0.8 << P::RingStrokeEnd << 1.0;
        // The caret grows out of its middle: its end waits at 0.5 while the ring is being drawn,
        // and by 1.0 its start has moved back to 0.
        QTest::newRow("intro caret held before growing") << MarkState::intro() << 0.0 << 0.3
                                                         << P::CaretStrokeEnd << 0.5;
        QTest::newRow("intro caret grown") << MarkState::intro() << 0.0 << 1.0 << P::CaretStrokeStart << 0.0;

        QTest::newRow("listening caret dimmed") << MarkState::listening() << 0.0 << 5.0
                                                << P::CaretHolderOpacity << 0.3;
        QTest::newRow("breath at peak") << MarkState::listening() << 0.0 << 0.7 << P::HolderScaleX << 1.07;
        // A boost of 1 is that of a small mark, whose motion is larger so that it can still be
        // seen: at the same moment the scale is 1.12 here and 1.07 without boost.
        QTest::newRow("breath boosted") << MarkState::listening() << 1.0 << 0.7 << P::HolderScaleY << 1.12;
        QTest::newRow("ripple peak") << MarkState::listening() << 0.0 << 0.49 << P::Ripple0Opacity
                                     << double(0.55f);
        QTest::newRow("ripple boosted") << MarkState::listening() << 1.0 << 0.49 << P::Ripple0Opacity
                                        << double(0.8f);
        // The second ripple runs 0.7 behind the first: at 0.5 it has not begun, and its peak comes
        // at 0.49 + 0.7 = 1.19.
        QTest::newRow("second ripple waits") << MarkState::listening() << 0.0 << 0.5 << P::Ripple1Opacity << 0.0;
        QTest::newRow("second ripple peak") << MarkState::listening() << 0.0 << 1.19
                                            << P::Ripple1Opacity << double(0.55f);

        QTest::newRow("talk squash") << MarkState::speaking() << 0.0 << 0.18 << P::HolderScaleY << 0.58;
        QTest::newRow("talk widen") << MarkState::speaking() << 0.0 << 0.18 << P::HolderScaleX << 1.06;
        QTest::newRow("speaking ripple start") << MarkState::speaking() << 0.0 << 0.0
                                               << P::Ripple0Scale << 1.0;

        QTest::newRow("thinking arc") << MarkState::thinking() << 0.0 << 3.0 << P::RingStrokeEnd << 17.0 / 63;
        // Rotations are in radians: pi is half a turn, and the control state's tilt of -pi / 6 is
        // 30 degrees.
        QTest::newRow("spin half turn") << MarkState::thinking() << 0.0 << 0.45 << P::HolderRotation << pi;
        QTest::newRow("pulse not begun") << MarkState::thinking() << 0.0 << 0.3 << P::CaretOpacity << 1.0;
        QTest::newRow("pulse low") << MarkState::thinking() << 0.0 << 0.85 << P::CaretOpacity << 0.25;

        QTest::newRow("control tilt") << MarkState::control() << 0.0 << 0.0
                                      << P::CaretHolderRotation << -pi / 6;
        // Times of the control state are written as 0.45 plus a fraction of 0.9. The caret's reach
        // is sampled at 0.45 + 0.4 x 0.9 = 0.81, the press and its ripple at 0.45 + 0.48 x 0.9 =
        // 0.882, so the press follows the reach.
        QTest::newRow("press deepest") << MarkState::control() << 0.0 << 0.45 + 0.48 * 0.9
                                       << P::HolderScaleX << 0.9;
        QTest::newRow("press boosted") << MarkState::control() << 1.0 << 0.45 + 0.48 * 0.9
                                       << P::HolderScaleX << 0.84;
        QTest::newRow("tap reach boosted") << MarkState::control() << 1.0 << 0.45 + 0.4 * 0.9
                                           << P::CaretTranslateX << -5.2;
        // The expected value comes to 0.5, a little fainter than the 0.55 of the listening ripple.
        QTest::newRow("control ripple") << MarkState::control() << 0.0 << 0.45 + 0.48 * 0.9
                                        << P::Ripple0Opacity << double(0.55f * 0.5f / 0.55f);
        QTest::newRow("control second ripple unused") << MarkState::control() << 0.0 << 1.0
                                                      << P::Ripple1Opacity << 0.0;

        // Three steps of five start the arc at 3 / 5 = 0.6. By 0.42 x 1.6 = 0.672 it has crept one
        // step further, to 4 / 5 = 0.8, and it is still there at 1.5.
        QTest::newRow("steps: start") << MarkState::working(3, 5) << 0.0 << 0.0
                                      << P::ProgressStrokeEnd << 0.6;
        QTest::newRow("steps: crept") << MarkState::working(3, 5) << 0.0 << 0.42 * 1.6
                                      << P::ProgressStrokeEnd << 0.8;
        QTest::newRow("steps: hold") << MarkState::working(3, 5) << 0.0 << 1.5
                                     << P::ProgressStrokeEnd << 0.8;
        QTest::newRow("steps: faint ring") << MarkState::working(3, 5) << 0.0 << 1.0 << P::RingOpacity << 0.22;
        // A count below zero is taken as zero; -2 / 5 would otherwise put the arc's end at -0.4.
        QTest::newRow("steps: negative done") << MarkState::working(-2, 5) << 0.0 << 0.0
                                              << P::ProgressStrokeEnd << 0.0;
        QTest::newRow("done: tick starts drawn out") << MarkState::working(5, 5) << 0.0 << 0.0
                                                     << P::TickStrokeEnd << 0.0;
        // More steps done than there are, 6 of 5, shows the same finished state as 5 of 5.
        QTest::newRow("done: tick drawn") << MarkState::working(6, 5) << 0.0 << 0.5 << P::TickStrokeEnd << 1.0;
        QTest::newRow("done: full arc") << MarkState::working(5, 5) << 0.0 << 0.1
                                        << P::ProgressStrokeEnd << 1.0;
        // Without a total there is no share to show, so the arc runs through a cycle of its own:
        // at 0.3 x 2.4 = 0.72 it stands at a third.
        QTest::newRow("no count: first third") << MarkState::working(0, 0) << 0.0 << 0.3 * 2.4
                                               << P::ProgressStrokeEnd << 1.0 / 3;
        QTest::newRow("no count: tick redrawn") << MarkState::working(0, 0) << 0.0
                                                << 0.8 + 0.45 * 0.8 << P::TickStrokeEnd << 1.0;
        // Just short of 0.8, where the tick is still hidden. The margin of 1e-6 is far larger than
        // the rounding of 10 + time, so the sample cannot slip past that moment.
        QTest::newRow("no count: tick gone") << MarkState::working(0, 0) << 0.0 << 0.8 - 1e-6
                                             << P::TickOpacity << 0.0;
    }

    void poses()
    {
        QFETCH(MarkState, state);
        QFETCH(double, boost);
        QFETCH(double, time);
        QFETCH(MarkProperty, property);
        QFETCH(double, expected);
        MarkAnimator animator;
        animator.setBoost(boost, 0);
        // Applied at 10 and sampled at 10 + time, so an animator that measured from zero instead
        // of from the call would fail. Passing false leaves out the transition from the earlier
        // pose, which would otherwise blend into samples close to the start.
        animator.apply(state, 10, false);
        const double actual = animator.poseAt(10 + time)[property];
        QVERIFY2(std::abs(actual - expected) < 1e-3,
                 qPrintable(QStringLiteral("got %1, want %2").arg(actual).arg(expected)));
    }

    void stillShowsPosesOnly_data()
    {
        QTest::addColumn<MarkState>("state");
        QTest::newRow("idle") << MarkState::idle();
        QTest::newRow("listening") << MarkState::listening();
        QTest::newRow("thinking") << MarkState::thinking();
        QTest::newRow("control") << MarkState::control();
        QTest::newRow("no count") << MarkState::working(0, 0);
    }

    void stillShowsPosesOnly()
    {
        QFETCH(MarkState, state);
        // A still animator has to ignore motion even when apply() asks for it with true: no
        // animations, no next change, and the model pose at any time sampled.
        MarkAnimator animator(true);
        animator.apply(state, 0, true);
        QVERIFY(animator.animationKeys().isEmpty());
        QVERIFY(std::isinf(animator.nextChange(0)));
        QCOMPARE(animator.poseAt(0.2), animator.modelPose());
        QCOMPARE(animator.poseAt(7.3), animator.modelPose());
    }

    void stillWorkingWithoutCountShowsTwoThirdsAndTick()
    {
        // A still mark cannot run the cycle that stands for an unknown total, so it shows one
        // telling pose of it; the moving mark's model pose starts from an empty arc.
        const MarkPose pose = MarkAnimator::poseFor(MarkState::working(0, 0), true);
        QCOMPARE(pose[P::ProgressStrokeEnd], 2.0 / 3);
        QCOMPARE(pose[P::TickOpacity], 1.0);
        QCOMPARE(MarkAnimator::poseFor(MarkState::working(0, 0), false)[P::ProgressStrokeEnd], 0.0);
    }

    void animationKeysPerState()
    {
        // One animator takes all the states in turn, so an animation left over from the state
        // before would show up as an extra key. The lists are compared with order and repeats,
        // which is why the two ripples are listed twice.
        MarkAnimator animator;
        const QList<std::pair<MarkState, QStringList>> cases = {
            {MarkState::idle(), {"blink"}},
            {MarkState::intro(), {"draw", "grow"}},
            {MarkState::listening(), {"breathe", "ripple", "ripple"}},
            {MarkState::speaking(), {"talk", "ripple", "ripple"}},
            {MarkState::thinking(), {"spin", "pulse"}},
            {MarkState::control(), {"tap", "press", "ripple"}},
            {MarkState::working(1, 4), {"fill"}},
            {MarkState::working(4, 4), {"tick"}},
            {MarkState::working(0, 0), {"fill", "tick"}},
        };
        for (const auto& [state, keys] : cases) {
            animator.apply(state, 0, false);
            QCOMPARE(animator.animationKeys(), keys);
        }
    }

    void animatedChangeMovesOverPointFourSeconds()
    {
        MarkAnimator animator;
        animator.apply(MarkState::working(1, 2), 0, false);
        animator.apply(MarkState::listening(), 1.0, true);
        // From 0.22 for working to 1 for listening. The value is only bounded here, as the easing
        // decides where exactly it stands halfway through.
        const double halfway = animator.poseAt(1.2)[P::RingOpacity];
        QVERIFY(halfway > 0.22 && halfway < 1);
        // The change began at 1.0 and lasts 0.4, so 1.41 is just past its end and the value has to
        // be exact.
        QCOMPARE(animator.poseAt(1.41)[P::RingOpacity], 1.0);
        QCOMPARE(animator.poseAt(1.5)[P::CaretHolderOpacity], 0.3);

        // Without animation the new pose shows at once.
        animator.apply(MarkState::working(1, 2), 2.0, false);
        QCOMPARE(animator.poseAt(2.0)[P::RingOpacity], 0.22);
    }

    void nextChange()
    {
        MarkAnimator animator;
        animator.apply(MarkState::idle(), 0, false);
        QVERIFY(std::abs(animator.nextChange(0.1) - 0.43) < 1e-9); // blinks at half the period
        // The result is the wait from the time given, not a point in time: 0.6 + 0.46 = 1.06, the
        // end of the period, when the caret comes back.
        QVERIFY(std::abs(animator.nextChange(0.6) - 0.46) < 1e-9);
        animator.apply(MarkState::thinking(), 0, false);
        // Zero means that the pose is changing all the time, so a caller has to draw the next
        // frame without waiting.
        QCOMPARE(animator.nextChange(0.1), 0.0);
        animator.apply(MarkState::working(5, 5), 0, false);
        QCOMPARE(animator.nextChange(0.1), 0.0);
        // The tick is fully drawn by 0.5 and does not repeat; infinity tells a caller that no
        // further frame is needed.
        QVERIFY(std::isinf(animator.nextChange(0.5)));
    }

    void stillDrawing()
    {
        // Default crop, 1 point per unit: design (x, y) is pixel (x - 18, y - 22).
        const QImage idle = stillImage(MarkState::idle());
        // The ring's line runs at radius 20 around (42, 50), so its top is at y = 30; one pixel
        // further down is well inside the stroke.
        QVERIFY(alphaAt(idle, 42 - 18, 30 - 22 + 1) > 200); // ring top
        QCOMPARE(alphaAt(idle, 42 - 18, 50 - 22), 0);       // ring centre
        QVERIFY(alphaAt(idle, 76 - 18, 30 - 22) > 200);     // caret
        QCOMPARE(alphaAt(idle, 70 - 18, 50 - 22), 0);       // between ring and caret

        const QImage thinking = stillImage(MarkState::thinking());
        QCOMPARE(alphaAt(thinking, 76 - 18, 30 - 22), 0);   // the caret is a dot…
        QVERIFY(alphaAt(thinking, 76 - 18, 50 - 22) > 200); // …in its middle
        QVERIFY(alphaAt(thinking, 62 - 18 - 1, 50 - 22 + 2) > 200); // arc starts at three o'clock
        // The thinking arc is 17 / 63 of a circle, about 97 degrees, so from three o'clock it
        // cannot reach nine o'clock whichever way it runs.
        QCOMPARE(alphaAt(thinking, 22 - 18 + 1, 50 - 22), 0);      // no ring at nine o'clock

        const QImage done = stillImage(MarkState::working(3, 3));
        QVERIFY(alphaAt(done, 72 - 18, 58 - 22 - 1) > 150); // the tick's corner
        QCOMPARE(alphaAt(done, 76 - 18, 28 - 22), 0);        // no caret
    }

    void menuBarDescriptions_data()
    {
        QTest::addColumn<OrbMark::MenuBarState>("state");
        QTest::addColumn<QString>("description");
        QTest::newRow("ready") << OrbMark::MenuBarState::Ready << "Vimsel";
        QTest::newRow("dictating") << OrbMark::MenuBarState::Dictating << "Vimsel, dictating";
        QTest::newRow("writing") << OrbMark::MenuBarState::Writing << "Vimsel, writing";
        QTest::newRow("recording") << OrbMark::MenuBarState::Recording << "Vimsel, recording";
        QTest::newRow("permission") << OrbMark::MenuBarState::Permission
                                    << "Vimsel, needs Accessibility";
    }

    void menuBarDescriptions()
    {
        QFETCH(OrbMark::MenuBarState, state);
        QFETCH(QString, description);
        QCOMPARE(OrbMark::accessibilityDescription(state), description);
        const QImage image = OrbMark::menuBarImage(state, 2);
        // The size in points is the size in pixels divided by the device pixel ratio, so the two
        // checks together fix the ratio at 2.
        QCOMPARE(image.deviceIndependentSize(), QSizeF(18, 18));
        QCOMPARE(image.size(), QSize(36, 36));
        // The description also travels inside the image, as its text entry, and has to match the
        // one given for the state.
        QCOMPARE(image.text(QStringLiteral("Description")), description);
    }

    void menuBarDrawings()
    {
        // 4 px per point; grid unit k = 16/20 points, grid origin (1, 1).
        auto px = [](double grid) { return int((1 + grid * 0.8) * 4); };
        auto image = [](OrbMark::MenuBarState s) { return OrbMark::menuBarImage(s, 4); };
        const QImage ready = image(OrbMark::MenuBarState::Ready);
        const QImage dictating = image(OrbMark::MenuBarState::Dictating);
        const QImage writing = image(OrbMark::MenuBarState::Writing);
        const QImage permission = image(OrbMark::MenuBarState::Permission);

        // The caret's column: int((1 + 16.8 x 0.8) x 4) = int(57.76) = 57.
        const int caretX = px(16.8);
        QVERIFY(qAlpha(ready.pixel(caretX, px(10))) > 200);
        // Only the dictating caret is faint.
        const int faint = qAlpha(dictating.pixel(caretX, px(10)));
        // A band rather than a minimum: a caret that is missing fails it, and so does one drawn at
        // full strength.
        QVERIFY2(faint > 60 && faint < 140, qPrintable(QString::number(faint)));
        // Writing: no caret, a dot in its place, the top-left quarter open.
        QCOMPARE(qAlpha(writing.pixel(caretX, px(5))), 0);
        QVERIFY(qAlpha(writing.pixel(caretX, px(10))) > 200);
        QCOMPARE(qAlpha(writing.pixel(px(4.2), px(6.3))), 0);
        // The same point is covered in the ready image, which shows that the empty pixel above is
        // the opening in the ring and not a spot beside it.
        QVERIFY(qAlpha(ready.pixel(px(4.2), px(6.3))) > 100);
        // Permission: a short bar, a gap, then a dot.
        QVERIFY(qAlpha(permission.pixel(caretX, px(6))) > 200);
        QCOMPARE(qAlpha(permission.pixel(caretX, px(13.3))), 0);
        QVERIFY(qAlpha(permission.pixel(caretX, px(15.4))) > 200);
    }

    void shapes()
    {
        // 124 x 56 holds the default crop at one unit, centred.
        const QRectF rect(0, 0, 124, 56);
        const QRectF ring = MarkShape{MarkShape::Part::ring}.path(rect).boundingRect();
        // The box is 62 units wide inside 124, hence the offset of 31. The bounds are those of the
        // bare line without its stroke: 40 is twice the radius of 20.
        QCOMPARE(ring, QRectF(31 + 4, 8, 40, 40));
        const QRectF caret = MarkShape{MarkShape::Part::caret}.path(rect).boundingRect();
        QCOMPARE(caret.left(), 31 + 58.0);
        QCOMPARE(caret.height(), 48.0);
    }

    void vectorPath()
    {
        // 124 x 56: unit 1 from the height, centred horizontally.
        OrbMark::Path wide = OrbMark::path(QRectF(0, 0, 124, 56));
        QCOMPARE(wide.lineWidth, 8.0);
        // The path holds centre lines only; half the line width of 8 on each side gives the bounds
        // of the mark as stroked.
        QRectF box = wide.path.boundingRect().adjusted(-4, -4, 4, 4);
        QCOMPARE(box.center().x(), 62.0);
        QCOMPARE(box.width(), 62.0);
        QCOMPARE(box.top(), 0.0);
        // A square scales by width / 62.
        OrbMark::Path square = OrbMark::path(QRectF(0, 0, 31, 31));
        // The width limits a square, as 31 / 62 is less than 31 / 56, so the line is 8 x 0.5 = 4
        // wide.
        QCOMPARE(square.lineWidth, 4.0);
    }
};

// Runs without an application object. Painting paths on a QImage works that way, but a test added
// here that draws text or uses QPixmap would need a QGuiApplication.
QTEST_APPLESS_MAIN(TestMark)
#include "tst_mark.moc"
