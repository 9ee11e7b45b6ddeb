/*
 * Computes everything needed to draw a job's dial, without drawing it. Design points are fitted
 * into the given rectangle by MarkLayout, and the counts then decide the ring's arcs, the caret's
 * shape and the spoken label. The result is a plain value that depends only on the arguments.
 */
#include "kit/surface/JobDial.h"

#include "kit/mark/MarkGeometry.h"
#include "kit/mark/MarkLayout.h"

#include <algorithm>

namespace vimsel {

namespace mg = markgeometry;

double JobDial::scaleFor(const QRectF& rect)
{
    return MarkLayout::fit(rect).unit;
}

QPointF JobDial::map(QPointF design, const QRectF& rect)
{
    return MarkLayout::fit(rect).map(design);
}

JobDial JobDial::of(int done, int steps, bool failed, bool ticks, const QRectF& rect)
{
    JobDial dial;
    dial.scale = scaleFor(rect);
    dial.lineWidth = mg::strokeWidth * dial.scale;
    dial.centre = map(mg::ringCentre, rect);
    dial.radius = mg::ringRadius * dial.scale;

    // Zero steps or one give a single segment, a whole ring without a gap.
    const int segments = steps >= 2 ? steps : 1;
    // A job with no steps that has not failed counts as filled whatever `done` says. Otherwise
    // `done` is held between 0 and the segment count.
    const int filled = (failed || steps != 0) ? std::clamp(done, 0, segments) : 1;
    // Taken off both ends of each segment. With 4 steps and 2 done, the arcs run from 0.0175 to
    // 0.2325 and from 0.2675 to 0.4825.
    const double gap = segments >= 2 ? 0.0175 : 0;
    for (int i = 0; i < segments && i < filled; ++i)
        dial.segments.append({double(i) / segments + gap, double(i + 1) / segments - gap});

    // Failure wins over the tick, even when every segment is filled.
    if (failed) {
        dial.caret = Caret::bang;
        dial.caretPoints = {map({mg::caretX, mg::caretTop}, rect), map({mg::caretX, 54}, rect),
                            map({mg::caretX, mg::caretBottom}, rect)};
    } else if (ticks && filled >= segments) {
        dial.caret = Caret::tick;
        dial.caretPoints = {map({67, 52}, rect), map({74, 60}, rect), map({87, 42}, rect)};
    } else {
        dial.caret = Caret::plain;
        dial.caretPoints = {map({mg::caretX, mg::caretTop}, rect), map({mg::caretX, mg::caretBottom}, rect)};
    }

    // The label uses the counts as given, not the clamped ones that the arcs use.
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
