/*
 * Builds the ring or the caret as an unstroked path, placed by the same fit() that the painter's
 * layouts come from.
 */
#include "kit/mark/MarkShape.h"

#include "kit/mark/MarkGeometry.h"
#include "kit/mark/MarkLayout.h"

namespace vimsel {

QPainterPath MarkShape::path(const QRectF& rect) const
{
    namespace g = markgeometry;
    const MarkLayout layout = MarkLayout::fit(rect);
    QPainterPath path;
    if (part == Part::ring) {
        const QPointF centre = layout.map(g::ringCentre);
        // map() places points, so a length such as the radius is scaled by hand.
        const double radius = g::ringRadius * layout.unit;
        path.addEllipse(centre, radius, radius);
    } else {
        path.moveTo(layout.map(g::caretX, g::caretTop));
        path.lineTo(layout.map(g::caretX, g::caretBottom));
    }
    return path;
}

} // namespace vimsel
