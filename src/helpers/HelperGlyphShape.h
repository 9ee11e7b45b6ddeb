#pragma once

#include "helpers/HelperLook.h"

#include <QPainterPath>
#include <QRectF>

namespace vimsel {

// A glyph's outline on its 20-unit grid, fitted to the smaller side of a
// rectangle and centred in it (y down). Always stroked, never filled.
class HelperGlyphShape {
public:
    static constexpr double grid = 20;
    // The stroke width of a glyph drawn `size` wide: 1.6 grid units.
    static double lineWidth(double size) { return size * 1.6 / grid; }

    static QPainterPath path(HelperGlyph glyph, const QRectF& rect);
};

} // namespace vimsel
