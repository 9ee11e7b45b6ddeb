#include "kit/overlay/DrawnOutline.h"

#include <QPainterPathStroker>
#include <QPen>

namespace vimsel {

QPainterPath strokeOutline(const QPainterPath& path, const QPen& pen)
{
    if (pen.style() == Qt::NoPen || path.isEmpty())
        return {};
    QPainterPathStroker stroker(pen);
    return stroker.createStroke(path);
}

} // namespace vimsel
