#pragma once

#include <QRectF>

namespace vimsel {

// The sizes of board panels on a screen: every length inside a board is a
// multiple of `scale`.
struct BoardMetrics {
    double scale = 1;
    double regularWidth = 544;
    double wideWidth = 696;
    double maxHeight = 842;

    // From the screen's size (1512 × 982 where a side is not a positive
    // finite number) and a zoom of 1 to 1.5.
    static BoardMetrics forScreen(const QRectF& screen, double zoom);

    bool operator==(const BoardMetrics&) const = default;
};

} // namespace vimsel
