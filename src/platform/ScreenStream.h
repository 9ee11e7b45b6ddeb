#pragma once

#include "platform/ScreenImage.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel::platform {

// A moving picture of one window or of a part of the screen, read at a
// steady rate while it runs. A window that is unmapped repeats its last
// picture; one that is destroyed stops the stream. Start, update and stop
// on the main thread.
class ScreenStream {
public:
    struct Source {
        // A window's client id; 0: `area` of the screen.
        quint64 window = 0;
        QRect area;              // global pixels, top-left origin
        qint64 leaveOutPid = 0;  // a process whose windows a screen area leaves out
        bool operator==(const Source&) const = default;
    };

    // On the stream's own thread, one picture at a time; the picture is the
    // handler's to keep.
    using FrameHandler = std::function<void(const ScreenImage& frame)>;
    // On the main thread, at most once, when the stream stopped by itself.
    using StopHandler = std::function<void(const QString& error)>;

    virtual ~ScreenStream() = default;
    // `crop`: the part of the source shown, in the source's pixels. None on
    // success; otherwise why nothing runs.
    virtual std::optional<QString> start(Source source, std::optional<QRect> crop, int framesPerSecond,
                                         FrameHandler frames, StopHandler stopped) = 0;
    // Points the running stream at another source; none on success.
    virtual std::optional<QString> update(Source source, std::optional<QRect> crop) = 0;
    // No picture arrives after it returns; harmless when nothing runs.
    virtual void stop() = 0;
};

} // namespace vimsel::platform
