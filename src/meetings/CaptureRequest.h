#pragma once

#include "platform/WindowList.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace vimsel {

// A display to capture, by its id.
struct CaptureDisplay {
    quint32 id = 0;
    bool operator==(const CaptureDisplay&) const = default;
};

// A window to capture, as the window list gave it when it was chosen.
struct CaptureWindow {
    platform::WindowList::Window window;
    bool operator==(const CaptureWindow&) const = default;
};

// What one video capture records; the director fills it in and the video
// recorder keeps a copy while the capture lasts.
struct CaptureRequest {
    using Display = CaptureDisplay;
    using Window = CaptureWindow;
    using Source = std::variant<Display, Window>;

    Source source = Display{};
    // The part of the source to capture, in the source's points.
    std::optional<QRectF> crop;
    // A fixed output size in pixels; the source is scaled to fit inside it.
    std::optional<QSize> canvas;
    // The part length the requester asks for; not acted on.
    double rotateEvery = 300;
    bool microphone = false;
    // The computer's sound.
    bool systemAudio = false;
    std::optional<QString> title;
    std::optional<QUuid> meetingID;
    // The longest the output's longer side may be.
    double maxDimension = 1920;
    qint32 framesPerSecond = 15;

    bool operator==(const CaptureRequest&) const = default;
};

} // namespace vimsel
