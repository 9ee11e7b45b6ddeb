#include "platform/pointer/X11PointerWatch.h"

#include "platform/input/PostedKeys.h"

#include <QMetaObject>
#include <QPointer>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <optional>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

// The stored modifier bits of an X modifier mask.
quint64 storedModifiers(unsigned mask)
{
    quint64 out = 0;
    if (mask & ShiftMask)
        out |= 0x20000;
    if (mask & ControlMask)
        out |= 0x40000;
    if (mask & Mod1Mask)
        out |= 0x80000;
    if (mask & Mod4Mask)
        out |= 0x100000;
    return out;
}

// Where the pointer is now and the modifiers held; none when it is on
// another screen.
std::optional<std::pair<QPoint, quint64>> pointerState(Display* display)
{
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask))
        return std::nullopt;
    return std::make_pair(QPoint(x, y), storedModifiers(mask));
}

qint64 pack(int x, int y)
{
    return (qint64(x) << 32) | quint32(y);
}

QPoint unpack(qint64 value)
{
    return QPoint(int(value >> 32), int(qint32(quint32(value & 0xffffffff))));
}

} // namespace

X11PointerWatch::X11PointerWatch(QObject* parent, PostedKeys* posted)
    : PointerWatch(parent)
    , m_posted(posted)
{
}

X11PointerWatch::~X11PointerWatch()
{
    if (m_thread.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const auto written = ::write(m_stopPipe[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : m_stopPipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool X11PointerWatch::start()
{
    if (m_thread.joinable())
        return !m_lost;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    // Raw events of master devices reach clients of version 2.1 and later.
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return false;
    }
    // Every XTest client posts through these devices.
    int count = 0;
    if (XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count)) {
        for (int i = 0; i < count; ++i) {
            if (QByteArray(devices[i].name).contains("XTEST"))
                m_xtestDevices.append(devices[i].deviceid);
        }
        XIFreeDeviceInfo(devices);
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        return false;
    }
    const unsigned escape = XKeysymToKeycode(display, XK_Escape);
    m_thread = std::thread([this, display, opcode, escape] { run(display, opcode, escape); });
    return true;
}

void X11PointerWatch::run(void* opaque, int opcode, unsigned escape)
{
    auto* display = static_cast<Display*>(opaque);
    QPointer<X11PointerWatch> self(this);
    const auto post = [self](auto call) { QMetaObject::invokeMethod(self.data(), call, Qt::QueuedConnection); };
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode || !XGetEventData(display, cookie))
                continue;
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            const bool synthetic = m_xtestDevices.contains(raw->sourceid);
            switch (cookie->evtype) {
            case XI_RawMotion: {
                Window root = 0, child = 0;
                int x = 0, y = 0, wx = 0, wy = 0;
                unsigned buttons = 0;
                if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &buttons)) {
                    m_position = pack(x, y);
                    if (synthetic && m_posted && m_posted->claimMotion(QPoint(x, y), PostedKeys::Reader::pointerWatch)) {
                        const PointerInput ours{PointerInput::Kind::moved, QPoint(x, y), 0, true};
                        post([this, ours] { Q_EMIT input(ours); });
                    } else {
                        m_otherMotion = true;
                    }
                    if (!m_motionPending.exchange(true))
                        post([this] { deliverMotion(); });
                }
                break;
            }
            case XI_RawButtonPress: {
                const int button = raw->detail;
                const bool ours = synthetic && m_posted
                    && m_posted->claimButton(quint32(button), true, PostedKeys::Reader::pointerWatch);
                // A jump made without motion events (a synthetic absolute
                // move) still gives the press its place.
                const auto state = pointerState(display);
                if (state)
                    m_position = pack(state->first.x(), state->first.y());
                const PointerInput seen{PointerInput::Kind::button, unpack(m_position), button, ours,
                                        state ? state->second : 0};
                post([this, button, seen] {
                    Q_EMIT buttonPressed(button);
                    Q_EMIT input(seen);
                });
                break;
            }
            case XI_RawButtonRelease: {
                const int button = raw->detail;
                post([this, button] { Q_EMIT buttonReleased(button); });
                break;
            }
            case XI_RawKeyPress: {
                const bool ours = synthetic && m_posted
                    && m_posted->claim(quint32(raw->detail), true, PostedKeys::Reader::pointerWatch);
                const auto state = pointerState(display);
                const PointerInput seen{PointerInput::Kind::key, unpack(m_position), raw->detail, ours,
                                        state ? state->second : 0};
                const bool isEscape = unsigned(raw->detail) == escape;
                post([this, seen, isEscape] {
                    if (isEscape)
                        Q_EMIT escapePressed();
                    Q_EMIT input(seen);
                });
                break;
            }
            }
            XFreeEventData(display, cookie);
        }
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            break;
        // A broken connection: Xlib would end the process on the next read.
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            m_lost = true;
            post([this] { Q_EMIT lost(); });
            return;
        }
    }
    XCloseDisplay(display);
}

void X11PointerWatch::deliverMotion()
{
    m_motionPending = false;
    const QPoint position = unpack(m_position);
    Q_EMIT moved(position);
    if (m_otherMotion.exchange(false))
        Q_EMIT input({PointerInput::Kind::moved, position, 0, false});
}

} // namespace vimsel::platform
