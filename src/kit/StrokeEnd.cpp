#include "kit/StrokeEnd.h"

#include <algorithm>

namespace vimsel {

void applyStrokeEnd(QPen& pen, double strokeEnd, double length)
{
    if (strokeEnd >= 1)
        return;
    const double width = std::max(pen.widthF(), 0.001);
    pen.setDashPattern({std::max(strokeEnd * length / width, 0.001), length / width + 1});
}

} // namespace vimsel
