/*
 * Reads the X session's active window and its details from window properties, asks the window
 * manager to activate a window, and reports changes. Queries go over one connection; change
 * notices arrive on a second, whose socket wakes readChanges() through the Qt event loop. Each
 * pass drains the queued notices, moves the title subscription to the current front window and
 * then calls the callback. Windows belong to other programs and can vanish at any moment, so
 * requests that name one run under an error handler that ignores failures.
 */
#include "platform/frontapp/X11FrontApps.h"

#include <QElapsedTimer>
#include <QSocketNotifier>

#include <qcoro/qcorotimer.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

namespace vimsel::platform {

namespace {

// The first item of a window property, when it has one of 32-bit items.
std::optional<unsigned long> cardinal(Display* display, Window window, const char* name, Atom type)
{
    // Xlib hands back items of format 32 as C longs, 8 bytes each on 64-bit Linux, hence the
    // unsigned long read. A property of another type comes back with no items, so the count check
    // rejects it. The buffer is freed whether or not it was usable.
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &after, &data)
            != Success
        || !data)
        return std::nullopt;
    std::optional<unsigned long> value;
    if (format == 32 && count == 1)
        value = reinterpret_cast<unsigned long*>(data)[0];
    XFree(data);
    return value;
}

// Xlib's default handler ends the process on an error such as BadWindow. The handler is
// process-wide, so users of this one put the previous one back.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

X11FrontApps::X11FrontApps(const QString& display)
    : m_displayName(display)
    , m_display(XOpenDisplay(display.isEmpty() ? nullptr : display.toLocal8Bit().constData()))
{
}

X11FrontApps::~X11FrontApps()
{
    // The notifier watches the connection's socket, so it has to go before the connection is
    // closed.
    m_notices.reset();
    if (m_watch)
        XCloseDisplay(m_watch);
    if (m_display)
        XCloseDisplay(m_display);
}

void X11FrontApps::watchChanges(std::function<void()> changed)
{
    m_changed = std::move(changed);
    // A second call just replaces the callback; the connection and subscription are kept.
    if (m_watch || !m_display)
        return;
    m_watch = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.toLocal8Bit().constData());
    if (!m_watch)
        return;
    XSelectInput(m_watch, DefaultRootWindow(m_watch), PropertyChangeMask);
    m_notices = std::make_unique<QSocketNotifier>(ConnectionNumber(m_watch), QSocketNotifier::Read);
    QObject::connect(m_notices.get(), &QSocketNotifier::activated, m_notices.get(), [this] { readChanges(); });
    // The first pass subscribes to the current front window and takes any events Xlib has already
    // read, for which the socket would not signal again.
    readChanges();
}

void X11FrontApps::readChanges()
{
    const Atom active = XInternAtom(m_watch, "_NET_ACTIVE_WINDOW", False);
    const Atom netName = XInternAtom(m_watch, "_NET_WM_NAME", False);
    const Window root = DefaultRootWindow(m_watch);
    bool changed = false;
    while (XPending(m_watch)) {
        XEvent event;
        XNextEvent(m_watch, &event);
        if (event.type != PropertyNotify)
            continue;
        const XPropertyEvent& property = event.xproperty;
        // On the root window just the active-window property counts. On other windows either title
        // property does, as a program may set the newer, the older or both.
        if (property.window == root ? property.atom == active
                                    : property.atom == netName || property.atom == XA_WM_NAME)
            changed = true;
    }
    // The title notices come from the front window alone.
    const Window front = cardinal(m_watch, root, "_NET_ACTIVE_WINDOW", XA_WINDOW).value_or(0);
    if (front != m_watchedWindow) {
        // The window left behind may already be closed, so deselecting it can fail. XSync brings
        // such errors in while they are still ignored.
        const auto previous = XSetErrorHandler(ignoreErrors);
        if (m_watchedWindow)
            XSelectInput(m_watch, m_watchedWindow, NoEventMask);
        if (front)
            XSelectInput(m_watch, front, PropertyChangeMask);
        XSync(m_watch, False);
        XSetErrorHandler(previous);
        m_watchedWindow = front;
    }
    // Events the requests above read in are taken on the next pass.
    if (XPending(m_watch))
        QMetaObject::invokeMethod(m_notices.get(), [this] { readChanges(); }, Qt::QueuedConnection);
    // Called once per pass, however many notices were drained, and after the watched window is up
    // to date.
    if (changed && m_changed)
        m_changed();
}

unsigned long X11FrontApps::activeWindow()
{
    if (!m_display)
        return 0;
    return cardinal(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW).value_or(0);
}

// The caller must have a display and have installed the error handler. Viewable means the window
// and all its ancestors are mapped, so activate() turns down an unmapped window.
bool X11FrontApps::isViewable(unsigned long window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
}

std::optional<QRect> X11FrontApps::frame(quint64 window)
{
    if (!m_display || !window)
        return std::nullopt;
    // Both requests below wait for a reply, so their errors arrive before the handler is restored,
    // without an XSync.
    const auto previous = XSetErrorHandler(ignoreErrors);
    std::optional<QRect> frame;
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    // A window's own x and y are relative to its parent, often a window manager's frame;
    // translating its origin gives root coordinates.
    if (XGetWindowAttributes(m_display, window, &attributes)
        && XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
        frame = QRect(x, y, attributes.width, attributes.height);
    XSetErrorHandler(previous);
    return frame;
}

std::optional<int> X11FrontApps::currentDesktop()
{
    if (!m_display)
        return std::nullopt;
    const std::optional<unsigned long> desktop =
        cardinal(m_display, DefaultRootWindow(m_display), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    return desktop ? std::optional<int>(int(*desktop)) : std::nullopt;
}

std::optional<FrontApps::App> X11FrontApps::frontmost()
{
    if (!m_display)
        return std::nullopt;
    // A window may go away between the reads.
    const auto previous = XSetErrorHandler(ignoreErrors);
    const unsigned long window = activeWindow();
    std::optional<App> app;
    if (window) {
        App found;
        found.window = window;
        // A window that sets no process id is still reported, with pid 0; without a class hint its
        // app id and name stay empty.
        found.pid = qint64(cardinal(m_display, window, "_NET_WM_PID", XA_CARDINAL).value_or(0));
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(m_display, window, &hint)) {
            // The class names the app (its desktop entry's StartupWMClass).
            found.appID = QString::fromLocal8Bit(hint.res_class);
            found.name = found.appID;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        app = found;
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return app;
}

QCoro::Task<bool> X11FrontApps::activate(App app, double seconds)
{
    if (!m_display || !app.window)
        co_return false;
    const auto previous = XSetErrorHandler(ignoreErrors);
    const bool viewable = isViewable(app.window);
    if (viewable) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = app.window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the user asked for it
        event.xclient.data.l[1] = CurrentTime;
        // The message goes to the root window with these masks because that is where the window
        // manager listens for such requests.
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
    }
    XSync(m_display, False);
    // Restored before the first co_await, since other code runs while the coroutine is suspended
    // and must not inherit the ignoring handler.
    XSetErrorHandler(previous);
    if (!viewable)
        co_return false;
    QElapsedTimer waited;
    waited.start();
    // The window manager may refuse or delay, so the result is polled every 20 ms. With 0 seconds
    // the active window is checked once and a mismatch returns false at once.
    while (activeWindow() != app.window) {
        if (waited.elapsed() >= seconds * 1000)
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }
    co_return true;
}

} // namespace vimsel::platform
