#pragma once

#include <functional>

class QQuickItem;

namespace vimsel {

// The window of one display's ink stage: click-through, above every other
// overlay, drawing what is placed on its root item. The stage at the
// origin also serves as the frame clock. Main thread.
class InkStageWindow {
public:
    virtual ~InkStageWindow() = default;
    // The top-left item users add their items to (stage-local, y down).
    virtual QQuickItem* root() = 0;
    // While on, `onFrame` is called once per presented frame with a
    // monotonic time in seconds.
    virtual void setFramesWanted(bool wanted) = 0;
    virtual void setOnFrame(std::function<void(double)> onFrame) = 0;
    // While on, the whole window takes the pointer (grabbed, crosshair);
    // otherwise clicks pass through.
    virtual void setTakesPointer(bool takes) = 0;
};

} // namespace vimsel
