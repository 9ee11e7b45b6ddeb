#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vimsel {

// The mark's ring or caret as a plain vector path, for drawing with
// ordinary shape styling. The design space is fitted into the rectangle
// with the default crop; there is nothing to animate.
struct MarkShape {
    enum class Part { ring, caret };

    Part part = Part::ring;

    QPainterPath path(const QRectF& rect) const;
};

} // namespace vimsel
