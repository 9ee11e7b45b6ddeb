/*
 * Probes the X server over a short-lived connection and answers each access question from the
 * cached result. The first question pays for the probe. A failed probe is cached too, so an object
 * created before the server is reachable keeps answering false.
 */
#include "platform/input/X11InputAccess.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace vimsel::platform {

const X11InputAccess::Extensions& X11InputAccess::extensions()
{
    if (m_extensions)
        return *m_extensions;
    Extensions found;
    if (Display* display = XOpenDisplay(nullptr)) {
        found.display = true;
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
            // Passes in the version this client wants and gets back the one the server supports.
            int major = 2, minor = 0;
            found.xinput2 = XIQueryVersion(display, &major, &minor) == Success && major >= 2;
        }
        int major = 0, minor = 0;
        found.xtest = XTestQueryExtension(display, &event, &error, &major, &minor);
        XCloseDisplay(display);
    }
    m_extensions = found;
    return *m_extensions;
}

bool X11InputAccess::trusted()
{
    return extensions().xinput2;
}

bool X11InputAccess::canListen()
{
    return extensions().xinput2;
}

bool X11InputAccess::canPost()
{
    return extensions().xtest;
}

bool X11InputAccess::canCaptureScreen()
{
    return extensions().display;
}

} // namespace vimsel::platform
