/*
 * Finds the application in front by asking the X server for the active window, or failing that the
 * focused one, then climbing its ancestors until one carries a class hint. The connection is
 * opened on the first query and kept for later ones. An empty string stands for every failure, and
 * a failed open is tried again on the next call.
 */
#include "platform/input/X11ActiveWindow.h"

#include "platform/input/XErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vimsel::platform {

X11ActiveWindow::X11ActiveWindow(QByteArray display)
    : m_displayName(std::move(display))
{
}

X11ActiveWindow::~X11ActiveWindow()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QString X11ActiveWindow::appID()
{
    if (!m_display) {
        XErrors::install();
        m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    }
    if (!m_display)
        return {};
    const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window window = 0;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), active, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success
        && data) {
        // Xlib hands format 32 data over as an array of longs, whatever their size, so the value
        // can be read as a `Window`.
        if (count == 1 && format == 32)
            window = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    if (!window) {
        // Without a window manager: the window with the input focus.
        int revert = 0;
        XGetInputFocus(m_display, &window, &revert);
        if (window == PointerRoot)
            window = 0;
    }
    QString id;
    // The focus may sit on a child of the application's top-level window.
    for (int depth = 0; window && depth < 8 && id.isEmpty(); ++depth) {
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(m_display, window, &hint)) {
            id = QString::fromLocal8Bit(hint.res_class && *hint.res_class ? hint.res_class : hint.res_name);
            XFree(hint.res_name);
            XFree(hint.res_class);
            // The first window that has the hint ends the climb, even when both of its names are
            // empty.
            break;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &childCount))
            break;
        if (children)
            XFree(children);
        // A window directly under the root has no more ancestors worth asking, so zero ends the
        // loop.
        window = parent == root ? 0 : parent;
    }
    return id;
}

} // namespace vimsel::platform
