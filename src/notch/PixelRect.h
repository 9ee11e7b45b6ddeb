#pragma once

#include <QRect>
#include <QRectF>

namespace vimsel {

// A window rectangle in whole pixels: each of position and size rounded.
inline QRect pixels(const QRectF& rect)
{
    return QRect(qRound(rect.x()), qRound(rect.y()), qRound(rect.width()), qRound(rect.height()));
}

} // namespace vimsel
