#pragma once

struct _XDisplay;

namespace vimsel::platform {

// Xlib's default error handler ends the process. Ours keeps an error of a
// request that was asked to be watched, and drops every other one (a
// window that went away while we read it). Installed before any of our
// Xlib connections opens.
class XErrors {
public:
    static void install();
    // Watches the requests of `display` on this thread until taken.
    static void watch(_XDisplay* display);
    // The error code seen since watch(), or 0; ends the watch.
    static int take();
};

} // namespace vimsel::platform
