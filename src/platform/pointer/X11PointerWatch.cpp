/*
 * Watches pointer, buttons, wheel and keys across the whole X display from a thread with its own
 * connection. start sets up the devices, the event masks and a wake pipe, then hands the display
 * to run, which sleeps in poll and reads raw input events. What it sees is queued to the object's
 * thread and emitted there as signals, with motion folded into one pending delivery. Input that
 * the shared PostedKeys claims is marked as ours. Pointer jumps without device motion are found
 * through a RECORD connection, or by asking for the position at intervals where there is none.
 */
#include "platform/pointer/X11PointerWatch.h"

#include "platform/KeyCodes.h"
#include "platform/input/PostedKeys.h"

#include <QMetaObject>
#include <QPointer>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <utility>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

// Bytes written to the wake pipe: the first ends the thread, the second only makes it go round its
// loop and read the flags again.
constexpr char stopWatching = 1;
constexpr char wakeUp = 2;

// Where the pointer is now; none when it is on another screen.
std::optional<QPoint> pointerAt(Display* display)
{
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask))
        return std::nullopt;
    return QPoint(x, y);
}

// Holds both coordinates in one number, so they are stored, read and compared together. y goes
// through quint32 first; a negative y would otherwise spread its sign bits over x.
qint64 pack(int x, int y)
{
    return (qint64(x) << 32) | quint32(y);
}

QPoint unpack(qint64 value)
{
    // The low half is made signed again: pack(10, -1) has 10 above and 0xffffffff below, and comes
    // back as 10 and -1.
    return QPoint(int(value >> 32), int(qint32(quint32(value & 0xffffffff))));
}

// Buttons 4 to 7 are the wheel's clicks: up, down, left, right.
bool wheelClick(int button, double& horizontal, double& vertical)
{
    // Writes only the direction that was clicked, so the caller must start both at zero. Button 5
    // gives vertical 1, one click down.
    switch (button) {
    case 4: vertical = -1; return true;
    case 5: vertical = 1; return true;
    case 6: horizontal = -1; return true;
    case 7: horizontal = 1; return true;
    default: return false;
    }
}

// The pointer's motion as the server delivers it, warps included, on a
// connection of its own: none while the pointer rests.
struct MotionRecord {
    // Used only to receive recorded data. The context is made, disabled and freed on the control
    // connection, because this one is taken up while the record runs.
    Display* data = nullptr;
    XRecordContext context = 0;
    // Enabled on `data`; stopping once disabled, until its end arrives.
    bool enabled = false;
    // Disabling is not immediate: enabled stays true as well until the end of data has come
    // through the callback.
    bool stopping = false;
    // Set by the record's callback: the pointer was delivered somewhere
    // other than `known`, or the record has just started and a jump made
    // before it is not in it.
    qint64 known = 0;
    bool elsewhere = false;
};

// Records the core motion events of every client, on `control`; none where
// the server has no RECORD.
std::unique_ptr<MotionRecord> openMotionRecord(Display* control)
{
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor))
        return nullptr;
    auto record = std::make_unique<MotionRecord>();
    record->data = XOpenDisplay(DisplayString(control));
    if (!record->data)
        return nullptr;
    XRecordRange* range = XRecordAllocRange();
    if (!range) {
        XCloseDisplay(record->data);
        return nullptr;
    }
    // First and last are the same, so motion is the only core event recorded.
    range->device_events.first = MotionNotify;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    record->context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    // Makes sure the server has the context before the other connection tries to enable it;
    // requests on two connections have no order between them.
    XSync(control, False);
    if (!record->context) {
        XCloseDisplay(record->data);
        return nullptr;
    }
    return record;
}

// Called by Xlib for each piece of recorded data. It only sets flags in the MotionRecord, which
// run reads afterwards on the same thread.
void recorded(XPointer closure, XRecordInterceptData* data)
{
    auto* record = reinterpret_cast<MotionRecord*>(closure);
    if (data->category == XRecordStartOfData) {
        record->elsewhere = true;
    } else if (data->category == XRecordEndOfData) {
        record->enabled = false;
        // Clears both flags, so the next followWith may start the record again.
        record->stopping = false;
    } else if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
        // data_len counts units of four bytes, so a 32-byte event needs at least 8 of them before
        // it may be read as one.
        const auto* event = reinterpret_cast<const xEvent*>(data->data);
        if ((event->u.u.type & 0x7f) == MotionNotify
            && pack(event->u.keyButtonPointer.rootX, event->u.keyButtonPointer.rootY) != record->known)
            record->elsewhere = true;
    }
    // Each piece of data belongs to the callback and has to be freed, whatever its category.
    XRecordFreeData(data);
}

// Follows `on`: the record runs only while warps are followed.
void followWith(MotionRecord& record, Display* control, bool on)
{
    // Called on each pass with the wanted state. If it is switched on again while stopping,
    // nothing happens until the end of data arrives; a later pass then enables it.
    if (on && !record.enabled && !record.stopping) {
        record.enabled = XRecordEnableContextAsync(record.data, record.context, recorded,
                                                   reinterpret_cast<XPointer>(&record));
        XFlush(record.data);
    } else if (!on && record.enabled && !record.stopping) {
        XRecordDisableContext(control, record.context);
        XFlush(control);
        record.stopping = true;
    }
}

// Order matters: the context is disabled and freed through the control connection, the sync waits
// until the server has done so, and only then is the data connection closed.
void closeMotionRecord(MotionRecord& record, Display* control)
{
    if (record.enabled && !record.stopping)
        XRecordDisableContext(control, record.context);
    XRecordFreeContext(control, record.context);
    XSync(control, False);
    XCloseDisplay(record.data);
}

} // namespace

X11PointerWatch::X11PointerWatch(QObject* parent, PostedKeys* posted)
    : PointerWatch(parent)
    , m_posted(posted)
{
}

X11PointerWatch::~X11PointerWatch()
{
    // The thread uses this object and polls the pipe, so it has to end before the pipe is closed
    // and the members go away.
    if (m_thread.joinable()) {
        wake(stopWatching);
        m_thread.join();
    }
    for (int fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Writing to a pipe ends the thread's poll at once, even one with no time limit.
void X11PointerWatch::wake(char why)
{
    if (m_wakePipe[1] >= 0)
        [[maybe_unused]] const auto written = ::write(m_wakePipe[1], &why, 1);
}

// Returns true once the thread runs. A second call starts nothing and only tells whether the
// connection has been lost. On failure before the thread exists, the display is closed here; from
// then on the thread owns it.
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
    // Done before the thread starts; after that only the thread touches the axes, so they need no
    // lock.
    readScrollAxes(display);
    unsigned char raw[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(raw, XI_RawMotion);
    XISetMask(raw, XI_RawButtonPress);
    XISetMask(raw, XI_RawButtonRelease);
    XISetMask(raw, XI_RawKeyPress);
    XISetMask(raw, XI_RawKeyRelease);
    // Devices coming and going, or changing their axes.
    unsigned char changes[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(changes, XI_HierarchyChanged);
    XISetMask(changes, XI_DeviceChanged);
    // Raw input is taken from the master devices, so an event is not told a second time for the
    // device behind it. Changes are wanted from all devices, as the axes are kept for each.
    XIEventMask masks[] = {{XIAllMasterDevices, int(sizeof raw), raw}, {XIAllDevices, int(sizeof changes), changes}};
    XISelectEvents(display, DefaultRootWindow(display), masks, 2);
    XFlush(display);
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        return false;
    }
    // Raw key events carry keycodes, so Escape is looked up once and compared as such. If no key
    // bears it the result is 0, which no real key has.
    const unsigned escape = XKeysymToKeycode(display, XK_Escape);
    m_thread = std::thread([this, display, opcode, escape] { run(display, opcode, escape); });
    pthread_setname_np(m_thread.native_handle(), "pointer watch");
    return true;
}

// Only a real change wakes the thread. It must be woken, since while not following it sleeps with
// no time limit and would not notice the flag.
void X11PointerWatch::setFollowingWarps(bool on)
{
    if (m_followingWarps.exchange(on) != on)
        wake(wakeUp);
}

// Rebuilds the table from device id and axis number to direction and increment. Run again on each
// device change, as ids and axes may then differ.
void X11PointerWatch::readScrollAxes(void* opaque)
{
    auto* display = static_cast<Display*>(opaque);
    m_scrollAxes.clear();
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (!devices)
        return;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < devices[i].num_classes; ++c) {
            const XIAnyClassInfo* info = devices[i].classes[c];
            if (info->type != XIScrollClass)
                continue;
            const auto* scroll = reinterpret_cast<const XIScrollClassInfo*>(info);
            // The increment is a divisor in scrollBy, so zero and non-finite ones are kept out
            // here.
            if (scroll->increment == 0 || !std::isfinite(scroll->increment))
                continue;
            m_scrollAxes[devices[i].deviceid].insert(
                scroll->number, {scroll->scroll_type == XIScrollTypeHorizontal, scroll->increment});
        }
    }
    XIFreeDeviceInfo(devices);
}

// Turns smooth scrolling into wheel clicks, fractions included: a delta of 30 on an axis with
// increment 15 counts as 2, and one of 5 as a third.
void X11PointerWatch::scrollBy(const void* event)
{
    const auto* raw = static_cast<const XIRawEvent*>(event);
    // Motion the server made up from wheel clicks, which count as clicks.
    if (raw->flags & XIPointerEmulated)
        return;
    // The source is the physical device and the device id its master; the axes of the physical one
    // are preferred.
    auto axes = m_scrollAxes.constFind(raw->sourceid);
    if (axes == m_scrollAxes.constEnd())
        axes = m_scrollAxes.constFind(raw->deviceid);
    if (axes == m_scrollAxes.constEnd())
        return;
    double horizontal = 0, vertical = 0;
    const double* value = raw->valuators.values;
    for (int number = 0; number < raw->valuators.mask_len * 8; ++number) {
        if (!XIMaskIsSet(raw->valuators.mask, number))
            continue;
        // Values are packed: there is one for each set bit and none for the others. The pointer
        // must move on here, before any skip below, or later axes would read the wrong value.
        const double delta = *value++;
        const auto axis = axes->constFind(number);
        if (axis == axes->constEnd() || !std::isfinite(delta))
            continue;
        (axis->horizontal ? horizontal : vertical) += delta / axis->increment;
    }
    if (horizontal != 0 || vertical != 0)
        QMetaObject::invokeMethod(this, [this, horizontal, vertical] { Q_EMIT scrolled(horizontal, vertical); },
                                  Qt::QueuedConnection);
}

// Stores where the pointer is and tells the object's thread. Motion claimed as ours is queued as
// an input of its own; other motion only sets a flag that deliverMotion turns into one input.
void X11PointerWatch::notePosition(void* opaque, bool synthetic)
{
    const auto at = pointerAt(static_cast<Display*>(opaque));
    if (!at)
        return;
    m_position = pack(at->x(), at->y());
    if (synthetic && m_posted && m_posted->claimMotion(*at, PostedKeys::Reader::pointerWatch)) {
        const PointerInput ours{PointerInput::Kind::moved, *at, 0, true};
        QMetaObject::invokeMethod(this, [this, ours] { Q_EMIT input(ours); }, Qt::QueuedConnection);
    } else {
        m_otherMotion = true;
    }
    // Queues a delivery only if none is waiting, so a fast pointer cannot flood the event loop.
    if (!m_motionPending.exchange(true))
        QMetaObject::invokeMethod(this, &X11PointerWatch::deliverMotion, Qt::QueuedConnection);
}

void X11PointerWatch::run(void* opaque, int opcode, unsigned escape)
{
    auto* display = static_cast<Display*>(opaque);
    QPointer<X11PointerWatch> self(this);
    // Signals are emitted on the object's own thread, and Qt drops calls still queued when the
    // object is destroyed.
    const auto post = [self](auto call) { QMetaObject::invokeMethod(self.data(), call, Qt::QueuedConnection); };
    // Warps make no device motion; where the server records motion they are
    // seen as delivered, elsewhere the pointer is asked for its place.
    const std::unique_ptr<MotionRecord> record = openMotionRecord(display);
    // poll passes over an entry with descriptor -1, so the third place is simply idle without a
    // record.
    pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0},
                     {m_wakePipe[0], POLLIN, 0},
                     {record ? ConnectionNumber(record->data) : -1, POLLIN, 0}};
    auto lastLook = std::chrono::steady_clock::now();
    // Between looks for warps without a record: short while the pointer
    // moves, longer while it rests.
    int lookEvery = warpPollMs;
    // A recorded motion that device motion has not explained yet.
    bool lookNow = false;
    for (;;) {
        // Everything queued is handled before poll: events Xlib has already read into memory would
        // not make the descriptor readable again.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode || !XGetEventData(display, cookie))
                continue;
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            // Tells only that some XTest client posted it. Whether it was this program is settled
            // by the claims below.
            const bool synthetic = m_xtestDevices.contains(raw->sourceid);
            switch (cookie->evtype) {
            case XI_RawMotion:
                scrollBy(raw);
                notePosition(display, synthetic);
                lookEvery = warpPollMs;
                break;
            case XI_RawButtonPress: {
                const int button = raw->detail;
                const bool ours = synthetic && m_posted
                    && m_posted->claimButton(quint32(button), true, PostedKeys::Reader::pointerWatch);
                // A jump made without motion events (a synthetic absolute
                // move) still gives the press its place.
                if (const auto at = pointerAt(display))
                    m_position = pack(at->x(), at->y());
                const PointerInput seen{PointerInput::Kind::button, unpack(m_position), button, ours,
                                        m_modifiers.held()};
                // The signs match scrollBy, so both kinds of scrolling go out through the same
                // signal in the same unit.
                double horizontal = 0, vertical = 0;
                // A click the server made up from smooth scrolling was counted as scrolling.
                const bool wheel = !(raw->flags & XIPointerEmulated) && wheelClick(button, horizontal, vertical);
                post([this, button, seen, wheel, horizontal, vertical] {
                    Q_EMIT buttonPressed(button);
                    Q_EMIT input(seen);
                    if (wheel)
                        Q_EMIT scrolled(horizontal, vertical);
                });
                break;
            }
            case XI_RawButtonRelease: {
                const int button = raw->detail;
                post([this, button] { Q_EMIT buttonReleased(button); });
                break;
            }
            case XI_RawKeyRelease: {
                const bool ours = synthetic && m_posted
                    && m_posted->claim(quint32(raw->detail), false, PostedKeys::Reader::pointerWatch);
                // Keys claimed as ours do not reach m_modifiers, on press or release, so held() is
                // fed only by the keys of others.
                if (ours) {
                    m_keyRepeats.settle();
                } else {
                    m_keyRepeats.see(quint32(raw->detail), false, quint32(raw->time), 0);
                    m_modifiers.see(KeyCodes::fromXkbKeycode(quint32(raw->detail)).value_or(-1), false);
                }
                break;
            }
            // Tells a key press with the pointer's last stored place. The break for a repeat
            // leaves only the switch, so the event data is still freed. Modifiers are updated
            // before held() is read, so the new press is already counted.
            case XI_RawKeyPress: {
                const bool ours = synthetic && m_posted
                    && m_posted->claim(quint32(raw->detail), true, PostedKeys::Reader::pointerWatch);
                // A held key is told once, whatever shape its repeats take.
                if (ours)
                    m_keyRepeats.settle();
                else if (m_keyRepeats.see(quint32(raw->detail), true, quint32(raw->time), 0).meaning
                         == KeyRepeats::Meaning::repeat)
                    break;
                if (!ours)
                    m_modifiers.see(KeyCodes::fromXkbKeycode(quint32(raw->detail)).value_or(-1), true);
                const PointerInput seen{PointerInput::Kind::key, unpack(m_position), raw->detail, ours,
                                        m_modifiers.held()};
                const bool isEscape = unsigned(raw->detail) == escape;
                post([this, seen, isEscape] {
                    if (isEscape)
                        Q_EMIT escapePressed();
                    Q_EMIT input(seen);
                });
                break;
            }
            case XI_HierarchyChanged:
            case XI_DeviceChanged:
                readScrollAxes(display);
                break;
            }
            XFreeEventData(display, cookie);
        }
        // Read once, so the whole pass works with the same answer even if the flag changes
        // meanwhile.
        const bool following = m_followingWarps;
        if (lookNow) {
            lookNow = false;
            // A round trip: the device motion the server made before it is queued by now.
            const auto at = pointerAt(display);
            // Device motion may explain what was recorded, so it is handled first and the look
            // repeated. If the stored place then equals the pointer's, nothing is told; if the
            // pointer is at 300, 200 and the store still says 10, 10, it was warped.
            if (XPending(display)) {
                lookNow = true;
                continue;
            }
            if (following && at && pack(at->x(), at->y()) != m_position)
                notePosition(display, false);
        }
        if (record) {
            followWith(*record, display, following);
            // Replies read by Xlib meanwhile wake no poll.
            if (std::exchange(record->elsewhere, false)) {
                lookNow = true;
                continue;
            }
        }
        const auto sinceLook = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - lastLook);
        // Only the search without a record needs a time limit: with 40 ms between looks and 15
        // gone, poll waits 25. Otherwise -1 sleeps until something arrives.
        const int wait = following && !record ? int(std::max<qint64>(lookEvery - sinceLook.count(), 0)) : -1;
        if (::poll(fds, 3, wait) < 0)
            break;
        if (fds[1].revents & POLLIN) {
            char why = 0;
            // One byte is taken per pass; more of them make the next poll return at once. A wakeUp
            // byte needs no action beyond going round again.
            if (::read(m_wakePipe[0], &why, 1) != 1 || why == stopWatching)
                break;
        }
        // A broken connection: Xlib would end the process on the next read.
        if ((fds[0].revents | fds[2].revents) & (POLLHUP | POLLERR)) {
            // Set before the signal is queued, so start already answers false when lost is
            // handled. The closing calls after the loop are passed by, as they would use the
            // broken connection.
            m_lost = true;
            post([this] { Q_EMIT lost(); });
            return;
        }
        if (record && (fds[2].revents & POLLIN)) {
            // The callback compares each recorded place with this one, so motion already stored
            // does not ask for another look.
            record->known = m_position;
            XRecordProcessReplies(record->data);
            lookNow = std::exchange(record->elsewhere, false) || lookNow;
            continue;
        }
        // Has the pointer been warped since the last look?
        if (following && !record && std::chrono::steady_clock::now() - lastLook >= std::chrono::milliseconds(lookEvery)) {
            lastLook = std::chrono::steady_clock::now();
            const auto at = pointerAt(display);
            if (at && pack(at->x(), at->y()) != m_position) {
                notePosition(display, false);
                lookEvery = warpPollMs;
            } else {
                // Each look that finds the pointer at rest doubles the time to the next, as from
                // 10 to 20 to 40 ms, up to restingWarpPollMs. Any motion sets it back to the short
                // time.
                lookEvery = std::min(lookEvery * 2, restingWarpPollMs);
            }
        }
    }
    // The record goes first, since closing it still needs the control display.
    if (record)
        closeMotionRecord(*record, display);
    XCloseDisplay(display);
}

void X11PointerWatch::deliverMotion()
{
    // Cleared before the position is read: motion stored after that queues a new delivery, so the
    // last place is never lost. Three motions before this runs give one moved, with the latest
    // position.
    m_motionPending = false;
    const QPoint position = unpack(m_position);
    Q_EMIT moved(position);
    // Motion that was ours has already gone out as input from notePosition, so only that of others
    // is told here.
    if (m_otherMotion.exchange(false))
        Q_EMIT input({PointerInput::Kind::moved, position, 0, false});
}

} // namespace vimsel::platform
