#pragma once

#include "platform/ScreenImage.h"

#include <QCoroTask>
#include <QRect>
#include <QSet>
#include <QString>

#include <optional>

namespace vimsel::platform {

// One still picture of a part of the screen as the user sees it, with the
// pointer drawn in and, where asked, one process's windows left out (our
// overlays and panels) except the windows named to keep (our real windows).
// The work runs off the main thread.
class ScreenCapture {
public:
    struct Request {
        QRect area;                 // global pixels, top-left origin
        QSize size;                 // the picture's size; the area is scaled to it
        bool cursor = true;
        qint64 leaveOutPid = 0;     // 0: leave nothing out
        QSet<quint64> keepWindows;  // window ids of that process still shown
    };

    struct Result {
        std::optional<ScreenImage> image;
        QString error;  // set when there is no image
    };

    virtual ~ScreenCapture() = default;
    virtual QCoro::Task<Result> capture(Request request) = 0;
};

} // namespace vimsel::platform
