#pragma once

#include <QPen>

namespace vimsel {

// Draws a stroke only up to `strokeEnd` (0...1) of a path `length` points
// long: one dash as long as the drawn part, then a gap past the end. Qt
// counts dashes in line widths.
void applyStrokeEnd(QPen& pen, double strokeEnd, double length);

} // namespace vimsel
