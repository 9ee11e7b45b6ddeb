/*
 * Installs one process-wide Xlib error handler that records, per thread, the first error on the
 * display being watched from watch() until take().
 */
#include "platform/input/XErrors.h"

#include <X11/Xlib.h>

#include <mutex>

namespace vimsel::platform {

namespace {

thread_local Display* t_watched = nullptr;
thread_local int t_error = 0;

int keepOrDrop(Display* display, XErrorEvent* error)
{
    if (display == t_watched && !t_error)
        t_error = error->error_code;
    return 0;
}

} // namespace

void XErrors::install()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(keepOrDrop); });
}

void XErrors::watch(Display* display)
{
    t_watched = display;
    t_error = 0;
}

// Does not sync: an error still on its way is missed unless the caller ran XSync first.
int XErrors::take()
{
    const int error = t_error;
    t_watched = nullptr;
    t_error = 0;
    return error;
}

} // namespace vimsel::platform
