#pragma once

#include <QCoroTask>
#include <QImage>
#include <QRectF>

#include <optional>

namespace vimsel {

namespace platform {
class ScreenCapture;
} // namespace platform

// A picture of a global rectangle, clipped to the screen that holds its
// middle, at that screen's pixel density: what is under this process's
// windows (the pick overlay, cards, panels) and no pointer. X11 only.
class RegionCapture {
public:
    RegionCapture(platform::ScreenCapture& capture, qint64 ownPid);

    QCoro::Task<std::optional<QImage>> grab(QRectF region);

private:
    platform::ScreenCapture& m_capture;
    qint64 m_ownPid = 0;
};

} // namespace vimsel
