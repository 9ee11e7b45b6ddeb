/*
 * Watches keys and buttons on a thread of its own, over two X connections: one gets raw events,
 * the other holds the grabs. Each pass of the loop applies the wanted configuration, reads both
 * connections into one batch, pairs the two copies of an event, sorts by server time and feeds the
 * rest through repeat detection to the callbacks. A grabbed press leaves its device frozen until
 * it is answered with `XAllowEvents`. Other threads only change the wanted state under the lock
 * and wake the loop, which makes the X requests itself.
 */
#include "platform/input/X11KeyWatch.h"

#include "platform/KeyCodes.h"
#include "platform/input/KeyModifiers.h"
#include "platform/input/KeyRepeats.h"
#include "platform/input/KeyTwins.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/ServerClock.h"
#include "platform/input/XErrors.h"

#include <QList>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace vimsel::platform {

namespace {

// Bits other than these four are dropped, so two stored masks may give the same X mask. Option is
// taken to be Mod1 and command Mod4.
unsigned int xModifiers(quint64 stored)
{
    unsigned int out = 0;
    if (stored & modifierBit::shift)
        out |= ShiftMask;
    if (stored & modifierBit::control)
        out |= ControlMask;
    if (stored & modifierBit::option)
        out |= Mod1Mask;
    if (stored & modifierBit::command)
        out |= Mod4Mask;
    return out;
}

// Caps Lock and Num Lock must not keep a grab from matching.
constexpr unsigned int lockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

double steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

struct X11KeyWatch::Private {
    // One event read from either connection.
    struct Pending {
        bool grabbed = false;
        bool button = false;
        bool press = false;
        unsigned int detail = 0;
        Time time = 0;
        int sourceid = -1;
        double arrived = 0;
        // Set on a raw copy whose grabbed twin stands for it; `readBatch` then skips it.
        bool consumed = false;
        InputEvent::Source source = InputEvent::Source::hardware;
        // Learnt from its twin, handed on before.
        bool sourceKnown = false;
        // Handed on without its twin, which may come in a later read.
        bool twinMayFollow = false;

        KeyTwins::Event twin() const { return {grabbed, button, press, detail, time}; }
    };
    // A combination grabbed under a chord the user holds: X keycode and
    // modifiers.
    struct GuardGrab {
        int keycode = 0;
        unsigned int modifiers = 0;
        bool operator==(const GuardGrab&) const = default;
    };

    PostedKeys* posted = nullptr;
    QByteArray displayName;
    QString error;
    // The failure lasts as long as the session does.
    bool lastingError = false;
    Callbacks callbacks;

    // The server gives no common order for events on two connections, so `readBatch` orders them
    // by their server times.
    Display* watch = nullptr;
    Display* grab = nullptr;
    Window root = 0;
    int xiOpcode = 0;
    QSet<int> syntheticDevices;
    int wakeFd = -1;
    std::unique_ptr<QThread> thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};

    // Shared with other threads, under `lock`.
    mutable std::mutex lock;
    // `wanted` and `wantTaken` are written by callers and read by the thread; `taken` and
    // `inForce` go the other way.
    QList<Grab> wanted;
    bool wantTaken = false;
    // Raised by every change of `wanted` or `wantTaken`.
    quint64 generation = 1;
    // The grabs of the last applied list that were refused, or whose code has no X equivalent.
    // `inForce` has the others, as a copy of `applied` for other threads.
    QList<Grab> taken;
    QList<Grab> inForce;

    // Thread only.
    quint64 appliedGeneration = 0;
    QList<Grab> applied;
    bool keyboardWanted = false;
    bool keyboardTaken = false;
    KeyModifiers heldModifiers;
    // Keys whose last grabbed press was swallowed. Their release comes to the grab as well, which
    // `mayBeGrabbed` relies on.
    QSet<unsigned int> grabbedKeysDown;
    // Grabbed keys held now whose press reached the application.
    QSet<unsigned int> passedHolds;
    QSet<unsigned int> grabbedButtonsDown;
    ServerClock clock;
    KeyRepeats repeats;
    KeyTwins twins;
    // A key's release held back until what follows tells whether it was
    // a repeat's.
    std::optional<Pending> heldRelease;
    // Grabbed chords (a key with modifiers) whose press was swallowed while
    // the user still holds all their modifiers. Our own keys may lift the
    // modifiers on the server meanwhile (see XTestKeyPoster): the chord's
    // key is then grabbed under every fewer of them too, so that the user's
    // next press of it reaches no application as a bare letter and is told
    // with the modifiers the user holds.
    QList<Grab> guardedChords;
    QList<GuardGrab> guardGrabs;

    ~Private()
    {
        // The flag is set before the wake, so the loop sees it when `poll` returns. The
        // connections and the descriptor may be closed only after the wait, since the thread uses
        // them until it ends.
        if (thread) {
            stopping = true;
            wake();
            thread->wait();
        }
        if (watch)
            XCloseDisplay(watch);
        if (grab)
            XCloseDisplay(grab);
        if (wakeFd >= 0)
            close(wakeFd);
    }

    void wake() const
    {
        // Adds one to the eventfd counter. Several wakes before the thread looks merge into one,
        // which is enough because the thread compares generations and doesn't count wakes.
        const quint64 one = 1;
        if (wakeFd >= 0)
            (void)!write(wakeFd, &one, sizeof one);
    }

    bool open();
    void run();
    void applyConfig();
    void applyGrabs(const QList<Grab>& next);
    bool applyGrab(const Grab& grab, bool on);
    void readBatch();
    void drainWatch(std::vector<Pending>& batch);
    void drainGrab(std::vector<Pending>& batch);
    void feed(Pending pending);
    void handDue();
    void handle(const Pending& pending, bool repeat = false);
    InputEvent::Source sourceOf(const Pending& pending) const;
    quint64 flags() const;
    void guardChords(unsigned int keycode);
    void releaseGuards();
    void applyGuards();
    bool mayBeGrabbed(const Pending& pending) const;
    void meetEarlierTwins(std::vector<Pending>& batch);
};

bool X11KeyWatch::Private::open()
{
    // Assumed until shown otherwise: a missing session or extension returns with this still set,
    // while a server that could not be opened clears it, so that a later start may be tried.
    lastingError = true;
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    if (name.isEmpty()) {
        error = session == "wayland"
                    ? QStringLiteral("Dictation keys need an X11 session; this Wayland session keeps keys from other apps.")
                    : QStringLiteral("No X11 session: DISPLAY is not set.");
        return false;
    }
    // Under Wayland DISPLAY may still name an X server that sees only its own clients' keys. A
    // display named by the caller skips this check.
    if (session == "wayland" && displayName.isEmpty()) {
        error = QStringLiteral("Dictation keys need an X11 session; this Wayland session keeps keys from other apps.");
        return false;
    }
    watch = XOpenDisplay(name.constData());
    grab = watch ? XOpenDisplay(name.constData()) : nullptr;
    if (!watch || !grab) {
        error = QStringLiteral("The X server \"%1\" could not be opened.").arg(QString::fromLocal8Bit(name));
        lastingError = false;
        return false;
    }
    int event = 0, err = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(watch, "XInputExtension", &xiOpcode, &event, &err)
        || XIQueryVersion(watch, &major, &minor) != Success || major < 2) {
        error = QStringLiteral("The X server has no XInput 2 extension, so keys cannot be watched.");
        return false;
    }
    lastingError = false;
    root = DefaultRootWindow(watch);

    // Raw events are selected on the root window and come whichever window has the focus.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(watch, root, &mask, 1);

    int count = 0;
    if (XIDeviceInfo* devices = XIQueryDevice(watch, XIAllDevices, &count)) {
        for (int i = 0; i < count; ++i) {
            // `sourceOf` compares event sources with these ids. The list is read once here, so a
            // device added later counts as hardware.
            if (QByteArray(devices[i].name).contains("XTEST"))
                syntheticDevices.insert(devices[i].deviceid);
        }
        XIFreeDeviceInfo(devices);
    }
    Bool supported = False;
    // Asks for a held key's repeats as presses without releases between them on this connection.
    // The answer is not checked, because `KeyRepeats` copes with both forms.
    XkbSetDetectableAutoRepeat(grab, True, &supported);
    XSync(watch, False);
    XSync(grab, False);
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return wakeFd >= 0;
}

void X11KeyWatch::Private::run()
{
    pollfd fds[3] = {{ConnectionNumber(watch), POLLIN, 0}, {ConnectionNumber(grab), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (!stopping) {
        applyConfig();
        readBatch();
        // Xlib may already have moved events from the socket into its own queue, where `poll`
        // can't see them; sleeping now would leave them unread.
        if (XPending(watch) || XPending(grab))
            continue;
        // A keyboard another client holds is asked for again shortly.
        int timeout = keyboardWanted && !keyboardTaken ? 50 : -1;
        if (const std::optional<double> due = repeats.dueAt()) {
            // Rounded up so that the wait doesn't end just before the release is due: 12.3 ms left
            // gives 13, where 12 would wake too early and go round again. A time already past
            // gives 0, and `poll` returns at once.
            const int wait = std::max(0, int(std::ceil((*due - steadyNow()) * 1000)));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        if (poll(fds, 3, timeout) > 0 && (fds[2].revents & POLLIN)) {
            // Reading resets the counter; otherwise the descriptor would stay readable and the
            // loop would spin.
            quint64 value = 0;
            (void)!read(wakeFd, &value, sizeof value);
        }
    }
}

// Takes or releases one grab as four X grabs, one for each state of the two locks. It returns
// false when the code has no X equivalent or the server reports an error for any of the four.
bool X11KeyWatch::Private::applyGrab(const Grab& wantedGrab, bool on)
{
    const unsigned int modifiers = xModifiers(wantedGrab.modifiers);
    std::optional<int> code;
    if (wantedGrab.kind == Grab::Kind::key) {
        if (const std::optional<quint32> keycode = KeyCodes::xkbKeycode(wantedGrab.code))
            code = int(*keycode);
    } else {
        code = KeyCodes::xButton(wantedGrab.code);
    }
    if (!code)
        return false;
    XErrors::watch(grab);
    for (unsigned int variant : lockVariants) {
        if (wantedGrab.kind == Grab::Kind::key) {
            // The keyboard mode is synchronous, so a matching press freezes the keyboard until
            // `handle` answers it. For buttons the pointer freezes instead.
            if (on)
                XGrabKey(grab, *code, modifiers | variant, root, False, GrabModeAsync, GrabModeSync);
            else
                XUngrabKey(grab, *code, modifiers | variant, root);
        } else if (on) {
            XGrabButton(grab, unsigned(*code), modifiers | variant, root, False, ButtonPressMask | ButtonReleaseMask,
                        GrabModeSync, GrabModeAsync, 0, 0);
        } else {
            XUngrabButton(grab, unsigned(*code), modifiers | variant, root);
        }
    }
    // Grab requests have no reply, and their errors arrive later. The round trip brings them in
    // before they are counted.
    XSync(grab, False);
    const bool failed = XErrors::take() != 0;
    // Variants that did succeed are given back, so a refused grab doesn't work in some lock states
    // only. The nested call passes false and can't recurse again.
    if (on && failed)
        applyGrab(wantedGrab, false);
    return !failed;
}

void X11KeyWatch::Private::applyConfig()
{
    QList<Grab> next;
    bool changed = false;
    {
        // The lock covers just the copy. The X round trips below run without it, so a caller of
        // `setGrabs` doesn't wait for the server.
        std::lock_guard guard(lock);
        keyboardWanted = wantTaken;
        // The applied generation starts at 0 and the wanted one at 1, so the first pass always
        // applies the list.
        if (generation != appliedGeneration) {
            appliedGeneration = generation;
            next = wanted;
            changed = true;
        }
    }
    if (changed)
        applyGrabs(next);
    if (keyboardWanted == keyboardTaken)
        return;
    if (keyboardWanted) {
        // Fails while another client (an open menu, another recorder) holds
        // the keyboard; `run` tries again.
        keyboardTaken = XGrabKeyboard(grab, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    } else {
        XUngrabKeyboard(grab, CurrentTime);
        keyboardTaken = false;
    }
    XFlush(grab);
}

void X11KeyWatch::Private::applyGrabs(const QList<Grab>& next)
{
    // The guards never overlap a grab in force: they are set again after.
    const QList<Grab> chords = guardedChords;
    guardedChords.clear();
    applyGuards();
    QList<Grab> refused;
    // Old grabs go before new ones come. An ungrab names only a keycode and modifiers, so done
    // later it would also end a new grab of the same combination.
    for (const Grab& old : applied) {
        if (!next.contains(old))
            applyGrab(old, false);
    }
    QList<Grab> now;
    for (const Grab& grabbing : next) {
        if (applied.contains(grabbing) || applyGrab(grabbing, true))
            now.append(grabbing);
        else
            refused.append(grabbing);
    }
    applied = now;
    // Guards come back only for chords that are still grabbed; the others lose them with their
    // grab.
    for (const Grab& chord : chords) {
        if (applied.contains(chord))
            guardedChords.append(chord);
    }
    applyGuards();
    std::lock_guard guard(lock);
    taken = refused;
    inForce = now;
}

// Called for a swallowed press. It picks the applied chords on this keycode whose modifiers are
// all held, so with command and shift down a command-only chord on the key qualifies too. Grabs
// without modifiers have no smaller set to guard.
void X11KeyWatch::Private::guardChords(unsigned int keycode)
{
    const quint64 held = flags();
    bool changed = false;
    for (const Grab& chord : std::as_const(applied)) {
        if (chord.kind != Grab::Kind::key || chord.modifiers == 0 || (held & chord.modifiers) != chord.modifiers
            || KeyCodes::xkbKeycode(chord.code) != std::optional<quint32>(keycode) || guardedChords.contains(chord))
            continue;
        guardedChords.append(chord);
        changed = true;
    }
    if (changed)
        applyGuards();
}

// Drops a chord's guards as soon as one of its modifiers is up, since from then on the bare key
// must reach applications again. Relies on `heldModifiers` having seen the event already.
void X11KeyWatch::Private::releaseGuards()
{
    const quint64 held = flags();
    const qsizetype before = guardedChords.size();
    guardedChords.removeIf([held](const Grab& chord) { return (held & chord.modifiers) != chord.modifiers; });
    if (guardedChords.size() != before)
        applyGuards();
}

// Works out the full set of guard grabs from `guardedChords` and sends the server only the
// difference from the set in place. An empty chord list therefore removes every guard.
void X11KeyWatch::Private::applyGuards()
{
    QList<GuardGrab> next;
    for (const Grab& chord : std::as_const(guardedChords)) {
        const std::optional<quint32> keycode = KeyCodes::xkbKeycode(chord.code);
        if (!keycode)
            continue;
        // Every smaller set of the chord's modifiers, none among them.
        for (quint64 fewer = (chord.modifiers - 1) & chord.modifiers;; fewer = (fewer - 1) & chord.modifiers) {
            const GuardGrab combination{int(*keycode), xModifiers(fewer)};
            // A combination that is a wanted grab itself is left out, or removing the guard later
            // would take that grab away.
            if (!applied.contains(Grab{Grab::Kind::key, chord.code, fewer}) && !next.contains(combination))
                next.append(combination);
            if (fewer == 0)
                break;
        }
    }
    if (next == guardGrabs)
        return;
    XErrors::watch(grab);
    for (const GuardGrab& old : std::as_const(guardGrabs)) {
        if (next.contains(old))
            continue;
        for (unsigned int variant : lockVariants)
            XUngrabKey(grab, old.keycode, old.modifiers | variant, root);
    }
    for (const GuardGrab& combination : std::as_const(next)) {
        if (guardGrabs.contains(combination))
            continue;
        for (unsigned int variant : lockVariants)
            XGrabKey(grab, combination.keycode, combination.modifiers | variant, root, False, GrabModeAsync,
                     GrabModeSync);
    }
    // In force before anything else this connection sends; a combination
    // another client holds stays unguarded.
    XSync(grab, False);
    // Collects the errors of refused guards, which are not treated as a failure.
    XErrors::take();
    guardGrabs = next;
}

void X11KeyWatch::Private::drainWatch(std::vector<Pending>& batch)
{
    while (XPending(watch)) {
        XEvent event;
        XNextEvent(watch, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // Events other than this extension's are skipped, as are cookies whose data can't be
        // fetched. Once the data is fetched it must be freed, which happens below for unwanted
        // types too.
        if (cookie->type != GenericEvent || cookie->extension != xiOpcode || !XGetEventData(watch, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        Pending pending;
        pending.detail = unsigned(raw->detail);
        pending.time = raw->time;
        pending.sourceid = raw->sourceid;
        pending.arrived = steadyNow();
        bool wanted = true;
        switch (cookie->evtype) {
        case XI_RawKeyPress:
            pending.press = true;
            break;
        case XI_RawKeyRelease:
            break;
        case XI_RawButtonPress:
            pending.button = pending.press = true;
            break;
        case XI_RawButtonRelease:
            pending.button = true;
            break;
        default:
            wanted = false;
        }
        // `raw` points into this data, so everything needed from it has been copied by now.
        XFreeEventData(watch, cookie);
        if (wanted)
            batch.push_back(pending);
    }
}

void X11KeyWatch::Private::drainGrab(std::vector<Pending>& batch)
{
    while (XPending(grab)) {
        XEvent event;
        XNextEvent(grab, &event);
        Pending pending;
        // A core event doesn't name its device, so `sourceid` stays at -1 until a raw twin
        // supplies one.
        pending.grabbed = true;
        pending.arrived = steadyNow();
        switch (event.type) {
        case KeyPress:
        case KeyRelease:
            pending.press = event.type == KeyPress;
            pending.detail = event.xkey.keycode;
            pending.time = event.xkey.time;
            break;
        case ButtonPress:
        case ButtonRelease:
            pending.button = true;
            pending.press = event.type == ButtonPress;
            pending.detail = event.xbutton.button;
            pending.time = event.xbutton.time;
            break;
        default:
            continue;
        }
        batch.push_back(pending);
    }
}

// Tells whether a raw event is likely to have a copy on the grab connection. Modifiers are ignored
// for presses, so it may say yes too often; that costs a round trip and a remembered lone copy,
// while a missed copy would split the pair.
bool X11KeyWatch::Private::mayBeGrabbed(const Pending& pending) const
{
    if (keyboardTaken && !pending.button)
        return false;
    // A release comes to the grab only when its press was swallowed; after a replay the grab is
    // over.
    if (!pending.press)
        return pending.button ? grabbedButtonsDown.contains(pending.detail) : grabbedKeysDown.contains(pending.detail);
    for (const Grab& grabbing : applied) {
        if ((grabbing.kind == Grab::Kind::button) != pending.button)
            continue;
        // The 0 for an unmapped code matches nothing, since X keycodes start at 8.
        const std::optional<int> code =
            pending.button ? KeyCodes::xButton(grabbing.code)
                           : std::optional<int>(int(KeyCodes::xkbKeycode(grabbing.code).value_or(0)));
        if (code && unsigned(*code) == pending.detail)
            return true;
    }
    return false;
}

void X11KeyWatch::Private::readBatch()
{
    std::vector<Pending> batch;
    drainWatch(batch);
    // The grab's copy of a raw press is generated with it: a round trip on
    // the grab connection brings it in before either is handled.
    const bool expectGrab = std::any_of(batch.begin(), batch.end(), [&](const Pending& p) { return mayBeGrabbed(p); });
    if (expectGrab)
        XSync(grab, False);
    const size_t rawCount = batch.size();
    drainGrab(batch);
    // The other way round: the grab brought copies that no raw event announced, so the raw ones
    // may still be on their way. Passing False keeps the queued events.
    if (batch.size() > rawCount && !expectGrab) {
        XSync(watch, False);
        drainWatch(batch);
    }
    if (batch.empty()) {
        handDue();
        return;
    }

    // A grabbed event learns its device from its raw twin, which is then
    // dropped. While a grab of ours is active the watch's connection (an
    // XInput 2.0 client) is sent no raw events: what the grab takes then
    // comes alone.
    for (Pending& grabbed : batch) {
        if (!grabbed.grabbed)
            continue;
        for (Pending& raw : batch) {
            if (!raw.grabbed && !raw.consumed && raw.button == grabbed.button && raw.press == grabbed.press
                && raw.detail == grabbed.detail && raw.time == grabbed.time) {
                // Each raw event serves one grabbed copy, so two alike events in a batch pair off
                // in order.
                raw.consumed = true;
                grabbed.sourceid = raw.sourceid;
                break;
            }
        }
    }
    meetEarlierTwins(batch);
    std::stable_sort(batch.begin(), batch.end(), [](const Pending& a, const Pending& b) {
        // The signed 32-bit difference keeps the order across a clock wrap: 4294967290 against 5
        // gives -11, so the earlier one comes first. Events with equal times keep the order they
        // were read in.
        return qint32(a.time - b.time) < 0;
    });
    for (const Pending& pending : batch) {
        if (!pending.consumed)
            feed(pending);
    }
    handDue();
}

void X11KeyWatch::Private::meetEarlierTwins(std::vector<Pending>& batch)
{
    for (Pending& pending : batch) {
        if (pending.consumed)
            continue;
        // Only the pairing in `readBatch` gives a grabbed event a device id, so an id here means
        // its twin was in this batch.
        const bool pairedHere = pending.grabbed && pending.sourceid >= 0;
        if (!pairedHere) {
            if (const std::optional<InputEvent::Source> source = twins.takeTwin(pending.twin())) {
                // A raw copy adds nothing to its grab's, handled before; a
                // grab's copy is still answered, as its raw copy's source.
                pending.consumed = !pending.grabbed;
                pending.source = *source;
                pending.sourceKnown = true;
                continue;
            }
        }
        // Decides which copies `feed` remembers for a later read. Raw events that no grab could
        // match are left out, so ordinary typing doesn't push real candidates from the short list.
        pending.twinMayFollow = pending.grabbed ? !pairedHere : mayBeGrabbed(pending);
    }
}

void X11KeyWatch::Private::feed(Pending pending)
{
    // `sourceOf` may use up a posted entry, so it runs once for an event and not again for its
    // twin.
    if (!pending.sourceKnown)
        pending.source = sourceOf(pending);
    if (pending.twinMayFollow)
        twins.handedOnAlone(pending.twin(), pending.source);
    // Our own keys repeat nothing; they only settle a release held back.
    if (pending.button || pending.source == InputEvent::Source::ours) {
        if (repeats.settle())
            handle(*std::exchange(heldRelease, std::nullopt));
        handle(pending);
        return;
    }
    // `repeats` keeps the timing and `heldRelease` the event itself. They are filled and emptied
    // together, here and in `handDue`.
    const KeyRepeats::Step step = repeats.see(pending.detail, pending.press, quint32(pending.time), pending.arrived);
    // Settled either way: handed on first, or dropped as a repeat's.
    const std::optional<Pending> before = std::exchange(heldRelease, std::nullopt);
    if (step.releaseFirst && before)
        handle(*before);
    switch (step.meaning) {
    case KeyRepeats::Meaning::heldBack:
        heldRelease = pending;
        break;
    case KeyRepeats::Meaning::repeat:
        handle(pending, true);
        break;
    case KeyRepeats::Meaning::press:
    case KeyRepeats::Meaning::release:
        handle(pending);
        break;
    }
}

void X11KeyWatch::Private::handDue()
{
    if (heldRelease && repeats.releaseDue(steadyNow()))
        handle(*std::exchange(heldRelease, std::nullopt));
}

quint64 X11KeyWatch::Private::flags() const
{
    return heldModifiers.flags();
}

InputEvent::Source X11KeyWatch::Private::sourceOf(const Pending& pending) const
{
    // A grabbed event without a raw twin still has -1 here and so counts as hardware.
    if (!syntheticDevices.contains(pending.sourceid))
        return InputEvent::Source::hardware;
    // Buttons are not looked up in the ledger: one from a synthetic device is reported as another
    // process's.
    if (posted && !pending.button && posted->claim(pending.detail, pending.press))
        return InputEvent::Source::ours;
    return InputEvent::Source::otherProcess;
}

// Turns one settled event into an `InputEvent` and hands it on. Grabbed events go to `decide`,
// whose answer for a press swallows or replays it; the others are only observed. Callbacks run on
// the watch thread, and during `decide` on a press the device is frozen, so a slow callback holds
// up the user's input.
void X11KeyWatch::Private::handle(const Pending& pending, bool repeat)
{
    InputEvent event;
    event.time = clock.toLocal(quint32(pending.time), pending.arrived);
    event.source = pending.source;

    if (pending.button) {
        const std::optional<qint64> button = KeyCodes::fromXButton(int(pending.detail));
        if (!button)
            return;
        event.code = *button;
        event.type = pending.press ? InputEvent::Type::otherMouseDown : InputEvent::Type::otherMouseUp;
        event.flags = flags();
        if (!pending.grabbed) {
            callbacks.observe(event);
            return;
        }
        const bool swallow = callbacks.decide(event);
        if (pending.press) {
            // Async keeps the press from applications and lets the pointer go on. Replay ends the
            // grab and processes the press again as if this grab had not matched.
            XAllowEvents(grab, swallow ? AsyncPointer : ReplayPointer, CurrentTime);
            XFlush(grab);
            if (swallow)
                grabbedButtonsDown.insert(pending.detail);
        } else {
            grabbedButtonsDown.remove(pending.detail);
        }
        return;
    }

    // A key without a stored code is still reported, as -1.
    event.code = KeyCodes::fromXkbKeycode(pending.detail).value_or(-1);
    if (KeyModifiers::isModifier(event.code)) {
        // The modifiers are the ones the user holds: ours, lifted and put
        // back around our own keys, leave them as they are.
        if (event.source != InputEvent::Source::ours) {
            // The held set changes first, since both `releaseGuards` and the flags reported below
            // read it. The flags thus include a modifier just pressed and lack one just released.
            heldModifiers.see(event.code, pending.press);
            releaseGuards();
        }
        event.type = InputEvent::Type::flagsChanged;
        event.flags = flags();
        callbacks.observe(event);
        return;
    }
    event.type = pending.press ? InputEvent::Type::keyDown : InputEvent::Type::keyUp;
    event.flags = flags();
    event.isRepeat = repeat;
    // With the keyboard taken whole every key (modifiers too) comes through
    // the grab alone: it is seen as it is, and reaches no application.
    if (!pending.grabbed || keyboardTaken) {
        // The release of a replayed press comes here as a raw event, because the grab ended with
        // the replay.
        if (!pending.press)
            passedHolds.remove(pending.detail);
        callbacks.observe(event);
        return;
    }
    if (!pending.press) {
        grabbedKeysDown.remove(pending.detail);
        passedHolds.remove(pending.detail);
        // The answer is not used: the application never saw the press, so the release is kept from
        // it either way.
        callbacks.decide(event);
        return;
    }
    // A hold whose press reached the application goes to it whole: its
    // repeats are not decided again, which would take them from it halfway.
    if (!repeat)
        passedHolds.remove(pending.detail);
    if (passedHolds.contains(pending.detail)) {
        XAllowEvents(grab, ReplayKeyboard, CurrentTime);
        XFlush(grab);
        return;
    }
    const bool swallow = callbacks.decide(event);
    // Before the keyboard goes on, so that nothing our keys do meanwhile
    // finds the chord's key unguarded.
    if (swallow && !repeat && event.source != InputEvent::Source::ours)
        guardChords(pending.detail);
    // This thaws the keyboard. Flushed at once, so the answer doesn't sit in the output buffer
    // while the rest of the batch is handled.
    XAllowEvents(grab, swallow ? AsyncKeyboard : ReplayKeyboard, CurrentTime);
    XFlush(grab);
    if (swallow) {
        grabbedKeysDown.insert(pending.detail);
    } else {
        grabbedKeysDown.remove(pending.detail);
        // Remembered so that the repeats of this hold are replayed above without asking `decide`
        // again.
        passedHolds.insert(pending.detail);
    }
}

X11KeyWatch::X11KeyWatch(PostedKeys* posted, QByteArray display)
    : d(std::make_unique<Private>())
{
    d->posted = posted;
    d->displayName = std::move(display);
}

X11KeyWatch::~X11KeyWatch() = default;

bool X11KeyWatch::start(Callbacks callbacks)
{
    // A second start changes nothing: the callbacks passed with it are dropped.
    if (d->running)
        return true;
    XErrors::install();
    // After a failed `open` both connections are closed and cleared. A `watch` left set would make
    // the next start skip `open`.
    if (!d->watch && !d->open()) {
        if (d->watch)
            XCloseDisplay(std::exchange(d->watch, nullptr));
        if (d->grab)
            XCloseDisplay(std::exchange(d->grab, nullptr));
        return false;
    }
    d->error.clear();
    // Set before the thread starts, which then reads them without the lock.
    d->callbacks = std::move(callbacks);
    d->thread.reset(QThread::create([this] { d->run(); }));
    d->thread->setObjectName(QStringLiteral("vimsel.hotkeys"));
    d->thread->start(QThread::TimeCriticalPriority);
    d->running = true;
    return true;
}

bool X11KeyWatch::isRunning() const
{
    return d->running;
}

QString X11KeyWatch::errorString() const
{
    return d->error;
}

bool X11KeyWatch::canStartLater() const
{
    // Also true before the first start, when no failure is known yet.
    return d->running || !d->lastingError;
}

// Returns before the server has been asked. `takenGrabs` and `activeGrabs` keep describing the
// previous list until the thread has applied this one.
void X11KeyWatch::setGrabs(const QList<Grab>& grabs)
{
    {
        std::lock_guard guard(d->lock);
        d->wanted = grabs;
        ++d->generation;
    }
    d->wake();
}

QList<KeyWatch::Grab> X11KeyWatch::takenGrabs() const
{
    std::lock_guard guard(d->lock);
    return d->taken;
}

QList<KeyWatch::Grab> X11KeyWatch::activeGrabs() const
{
    std::lock_guard guard(d->lock);
    return d->inForce;
}

void X11KeyWatch::setKeyboardTaken(bool taken)
{
    {
        std::lock_guard guard(d->lock);
        d->wantTaken = taken;
        // The thread reads `wantTaken` on every pass, and the new generation makes it go through
        // the grab list again; grabs already in force are kept as they are.
        ++d->generation;
    }
    d->wake();
}

} // namespace vimsel::platform
