#pragma once

#include <QImage>
#include <QRectF>

#include <optional>

namespace vimsel {

// A picture of a global rectangle, clipped to the screen that holds its
// middle, at that screen's pixel density, without the pointer. Until the
// compositing capture service is connected it grabs the screen as drawn,
// so overlays of ours that are up at the time show in it. X11 only.
class RegionCapture {
public:
    static std::optional<QImage> grab(const QRectF& region);
};

} // namespace vimsel
