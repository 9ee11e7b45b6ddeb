#pragma once

#include "meetings/CaptureError.h"
#include "meetings/CaptureRequest.h"
#include "platform/DisplayList.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>
#include <variant>
#include <vector>

namespace vimsel {

// What can be captured now: the displays and the windows on screen.
struct CaptureContent {
    std::vector<platform::DisplayList::Display> displays;
    std::vector<platform::WindowList::Window> windows;
};

// What a capture shows.
struct ContentFilter {
    CaptureRequest::Source source;
    // Display captures leave out this process's windows; a window capture
    // shows exactly the window.
    bool leavesOutOwnWindows = false;
    // Pixels per point of the source.
    double scale = 1;

    bool operator==(const ContentFilter&) const = default;
};

// How a capture stream is made.
struct StreamConfiguration {
    QSize output;
    qint32 framesPerSecond = 15;
    bool showsCursor = true;
    bool systemAudio = false;
    // Our own process's sound is never captured.
    bool excludesOwnAudio = true;
    bool microphone = false;
    // The input device; empty: the default one.
    QString microphoneID;
    // The part of the source captured; none: all of it.
    std::optional<QRectF> sourceRect;
    // The source keeps its aspect ratio inside the output.
    bool scalesToFit = false;

    bool operator==(const StreamConfiguration&) const = default;
};

// A capture request turned into a content filter and a stream configuration.
class CaptureSetup {
public:
    struct Filtered {
        ContentFilter filter;
        QSizeF size; // the source's size in points
    };

    // The requested display, else the first one; the requested window, or
    // the window the request carries when it is no longer listed.
    static std::variant<Filtered, CaptureError> contentFilter(const CaptureRequest::Source& source,
                                                              const CaptureContent& content);
    static StreamConfiguration configuration(const CaptureRequest& request, const ContentFilter& filter,
                                             const QSizeF& sourceSize, const QString& microphoneID);
};

} // namespace vimsel
