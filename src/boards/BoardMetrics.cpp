#include "boards/BoardMetrics.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

BoardMetrics BoardMetrics::forScreen(const QRectF& screen, double zoom)
{
    const double width = std::isfinite(screen.width()) && screen.width() > 0 ? screen.width() : 1512;
    const double height = std::isfinite(screen.height()) && screen.height() > 0 ? screen.height() : 982;
    const double z = !std::isfinite(zoom) || zoom <= 1 ? 1 : std::min(zoom, 1.5);
    BoardMetrics metrics;
    metrics.scale = std::clamp(width / 1700, 1.0, 1.4) * z;
    metrics.regularWidth = std::round(std::clamp(std::round(width * 0.36), 520.0, 760.0) * z);
    metrics.wideWidth = std::round(std::clamp(std::round(width * 0.46), 680.0, 980.0) * z);
    metrics.maxHeight = std::max(height - 140, 400.0);
    return metrics;
}

} // namespace vimsel
