/*
 * Turns a job's step count and outcome into drawing data: ring segments, a caret and a spoken
 * label. `of` builds it all in one pass. Points and sizes go through one scale, so the parts keep
 * their proportions in any rectangle.
 */
#include "notch/JobDial.h"

#include <algorithm>

namespace vimsel {

namespace {
// The visible part of the mark's design plane.
constexpr double visibleX = 18, visibleY = 22, visibleWidth = 62, visibleHeight = 56;
const QPointF ringCentre(42, 50);
constexpr double ringRadius = 20;
} // namespace

double JobDial::scaleFor(const QRectF& rect)
{
    return std::min(rect.height() / visibleHeight, rect.width() / visibleWidth);
}

QPointF JobDial::map(QPointF design, const QRectF& rect)
{
    // The middle of the visible area, (18 + 31, 22 + 28) = (49, 50), lands on the rectangle's
    // centre, so spare room is split evenly between both sides.
    const double k = scaleFor(rect);
    return QPointF(rect.center().x() - visibleWidth / 2 * k - visibleX * k + design.x() * k,
                   rect.center().y() - visibleHeight / 2 * k - visibleY * k + design.y() * k);
}

JobDial JobDial::of(int done, int steps, bool failed, bool ticks, const QRectF& rect)
{
    JobDial dial;
    dial.scale = scaleFor(rect);
    dial.lineWidth = 8 * dial.scale;
    dial.centre = map(ringCentre, rect);
    dial.radius = ringRadius * dial.scale;

    const int segments = steps >= 2 ? steps : 1;
    // With no steps the one segment is full, unless the job failed: then `done` decides, and 0
    // leaves the ring empty.
    const int filled = (failed || steps != 0) ? std::clamp(done, 0, segments) : 1;
    // Segment ends are fractions of the ring: with 4 steps the first runs from 0.0175 to 0.2325.
    const double gap = segments >= 2 ? 0.0175 : 0;
    for (int i = 0; i < segments && i < filled; ++i)
        dial.segments.append({double(i) / segments + gap, double(i + 1) / segments - gap});

    if (failed) {
        dial.caret = Caret::bang;
        dial.caretPoints = {map({76, 26}, rect), map({76, 54}, rect), map({76, 74}, rect)};
    } else if (ticks && filled >= segments) {
        dial.caret = Caret::tick;
        dial.caretPoints = {map({67, 52}, rect), map({74, 60}, rect), map({87, 42}, rect)};
    } else {
        dial.caret = Caret::plain;
        dial.caretPoints = {map({76, 26}, rect), map({76, 74}, rect)};
    }

    if (failed)
        dial.accessibilityLabel = QStringLiteral("Stopped at step %1 of %2").arg(done).arg(steps);
    else if (ticks && done < steps)
        dial.accessibilityLabel = QStringLiteral("%1 of %2 steps done").arg(done).arg(steps);
    else if (ticks)
        dial.accessibilityLabel = QStringLiteral("Done");
    else
        dial.accessibilityLabel = QStringLiteral("Finished");
    return dial;
}

} // namespace vimsel
