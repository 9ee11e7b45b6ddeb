/*
 * Draws one pose of the mark by tracing its parts in design units and letting the painter's
 * transform carry them to the box. paint() builds the design-to-box transform from the layout and,
 * for the ripples, the ring and the caret, puts a transform of the part's own before it. The path
 * helpers take fractions of a length, so a pose can draw a part on or off by moving two numbers.
 * drawStill() works out a layout and a pose for a state and hands them to the same paint().
 */
#include "kit/mark/MarkPainter.h"

#include "kit/mark/MarkAnimator.h"
#include "kit/mark/MarkGeometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

namespace g = markgeometry;
using P = MarkProperty;

QPen strokePen(const QColor& color, double width, double opacity)
{
    QColor c = color;
    // The pose's opacity multiplies the colour's own alpha, so a half-transparent colour at
    // opacity 0.5 draws at about 0.25. The clamp keeps an opacity outside 0…1 within what
    // setAlphaF() takes.
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The part of the ring circle between two fractions of its length. The
// circle starts at three o'clock (plus `startDegrees`, clockwise) and runs
// clockwise on screen.
QPainterPath arc(double from, double to, double startDegrees = 0)
{
    QPainterPath path;
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    // An empty or reversed range gives an empty path, which draws nothing.
    if (to <= from)
        return path;
    const QRectF square(g::ringCentre.x() - g::ringRadius, g::ringCentre.y() - g::ringRadius,
                        2 * g::ringRadius, 2 * g::ringRadius);
    // Qt measures angles counter-clockwise on screen.
    const double start = -(startDegrees + from * 360.0);
    // With `startDegrees` at -90, the stretch 0 to 0.25 begins at Qt's 90, the top, and sweeps by
    // -90 to three o'clock.
    path.arcMoveTo(square, start);
    path.arcTo(square, start, -(to - from) * 360.0);
    return path;
}

// The part of a polyline between two fractions of its length.
QPainterPath partialPolyline(const QPointF* points, int count, double from, double to)
{
    QPainterPath path;
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (to <= from || count < 2)
        return path;
    double total = 0;
    for (int i = 1; i < count; ++i)
        total += QLineF(points[i - 1], points[i]).length();
    // For segments of 4 and 6 and the stretch 0 to 0.7, b is 7: the first is drawn whole, the
    // second up to 3 / 6 of its length.
    const double a = from * total;
    const double b = to * total;
    double walked = 0;
    bool started = false;
    for (int i = 1; i < count; ++i) {
        const QLineF segment(points[i - 1], points[i]);
        const double length = segment.length();
        const double segStart = walked;
        const double segEnd = walked + length;
        walked = segEnd;
        // Skips segments outside the stretch, and those without length, which would divide by zero
        // below.
        if (segEnd < a || segStart > b || length <= 0)
            continue;
        const QPointF p0 = segment.pointAt(std::max(a - segStart, 0.0) / length);
        const QPointF p1 = segment.pointAt(std::min(b - segStart, length) / length);
        if (!started) {
            path.moveTo(p0);
            started = true;
        }
        path.lineTo(p1);
    }
    return path;
}

// The calls apply to a point in reverse order: the centre moves to the origin, the point is
// scaled, then turned, then moved back, so the centre stays where it is.
QTransform aboutPoint(const QPointF& centre, double sx, double sy, double rotation)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotateRadians(rotation);
    t.scale(sx, sy);
    t.translate(-centre.x(), -centre.y());
    return t;
}

} // namespace

void MarkPainter::paint(QPainter& painter, const MarkLayout& layout, const MarkPose& pose,
                        const QColor& color, const std::optional<QColor>& accentRing)
{
    // An empty crop or box makes fit() give a unit of 0, which leaves nothing to draw.
    if (layout.unit <= 0)
        return;
    const QColor ringColor = accentRing.value_or(color);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QTransform design;
    design.translate(layout.origin.x(), layout.origin.y());
    design.scale(layout.unit, layout.unit);

    // Ripples, behind everything.
    const double rippleWidth = g::strokeWidth * (0.5 + 0.2 * layout.boost);
    const std::pair<P, P> ripples[2] = {{P::Ripple0Opacity, P::Ripple0Scale},
                                        {P::Ripple1Opacity, P::Ripple1Scale}};
    for (const auto& [opacity, scale] : ripples) {
        if (pose[opacity] <= 0)
            continue;
        // The left factor applies first, so the ripple grows about the ring's centre in design
        // units and is then placed in the box; its pen width grows with it.
        painter.setTransform(aboutPoint(g::ringCentre, pose[scale], pose[scale], 0) * design);
        painter.setPen(strokePen(ringColor, rippleWidth, pose[opacity]));
        painter.drawPath(arc(0, 1));
    }

    // The ring in its holder.
    painter.setTransform(
        aboutPoint(g::ringCentre, pose[P::HolderScaleX], pose[P::HolderScaleY],
                   pose[P::HolderRotation]) *
        design);
    painter.setPen(strokePen(ringColor, g::strokeWidth, pose[P::RingOpacity]));
    painter.drawPath(arc(pose[P::RingStrokeStart], pose[P::RingStrokeEnd]));

    // The progress arc starts at the top.
    painter.setTransform(design);
    if (pose[P::ProgressOpacity] > 0) {
        painter.setPen(strokePen(ringColor, g::strokeWidth, pose[P::ProgressOpacity]));
        painter.drawPath(arc(pose[P::ProgressStrokeStart], pose[P::ProgressStrokeEnd], -90));
    }

    // The caret, tilted about its lower end, then moved in its own frame.
    const QPointF caretFoot(g::caretX, g::caretBottom);
    QTransform caret = aboutPoint(caretFoot, 1, 1, pose[P::CaretHolderRotation]);
    // As the left factor, the shift comes before the tilt and so runs along the tilted axes.
    caret = QTransform::fromTranslate(pose[P::CaretTranslateX], pose[P::CaretTranslateY]) * caret;
    painter.setTransform(caret * design);
    painter.setPen(strokePen(color, g::strokeWidth,
                             pose[P::CaretOpacity] * pose[P::CaretHolderOpacity]));
    const QPointF caretLine[2] = {{g::caretX, g::caretTop}, {g::caretX, g::caretBottom}};
    painter.drawPath(
        partialPolyline(caretLine, 2, pose[P::CaretStrokeStart], pose[P::CaretStrokeEnd]));

    // The check mark.
    painter.setTransform(design);
    if (pose[P::TickOpacity] > 0) {
        painter.setPen(strokePen(color, g::tickWidth, pose[P::TickOpacity]));
        painter.drawPath(partialPolyline(g::tickPoints, 3, 0, pose[P::TickStrokeEnd]));
    }
    painter.restore();
}

void MarkPainter::drawStill(QPainter& painter, const MarkState& state, const QColor& color,
                            const std::optional<QColor>& accentRing, const QRectF& crop,
                            const QSizeF& size)
{
    const MarkLayout layout = MarkLayout::fit(QRectF(QPointF(0, 0), size), crop);
    paint(painter, layout, MarkAnimator::poseFor(state, true), color, accentRing);
}

} // namespace vimsel
