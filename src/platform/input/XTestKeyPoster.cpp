/*
 * Sends synthetic keys, button events and pointer moves through XTest, noting them in the ledger
 * as they go out, except for moves made as the user. Keystrokes and typing first wait in
 * liftModifiers() for held keys, release what modifiers remain, and end in putBack(), which
 * presses again those still physically down; a timer later drops them. Typed text is handed to a
 * worker thread with its own connection, where Typist remaps empty key codes for characters the
 * layout lacks. Those codes are emptied by detached threads that share KeymapGiveBacks with the
 * poster, whose destructor hurries them and waits briefly.
 */
#include "platform/input/XTestKeyPoster.h"

#include "platform/KeyCodes.h"
#include "platform/input/HeldModifiers.h"
#include "platform/input/PostedKeys.h"

#include <QCoroThread>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/input/XErrors.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vimsel::platform {

// The remapped codes of finished typing, each set given back on a thread of
// its own once clients have had time to read them, or at once when the
// poster goes.
struct KeymapGiveBacks {
    std::mutex mutex;
    std::condition_variable changed;
    // Set once by the poster's destructor, it cuts short the restoreDelay of waiting threads.
    bool now = false;
    // Threads started by ~Typist() that have not yet finished giveBack(); guarded by the mutex
    // like the flag above.
    int pending = 0;
};

namespace {

// The left-hand modifier keys pressed for the stored modifier bits.
struct Modifier {
    quint64 flag;
    qint64 key;
};
constexpr Modifier modifiers[] = {
    {0x40000, 59},  // Control
    {0x20000, 56},  // Shift
    {0x80000, 58},  // Option: Alt
    {0x100000, 55}, // Command: Super
};

// Between looks at the modifiers the user holds.
constexpr auto modifierPoll = std::chrono::milliseconds(10);

// Chunks of the typed text and the pause after each.
constexpr qsizetype chunkUnits = 16;
constexpr auto chunkPause = std::chrono::milliseconds(8);
// How long remapped codes keep their characters after the last one, so
// that every client has read them, however late a loaded machine lets it.
constexpr auto restoreDelay = std::chrono::seconds(5);

// Latin-1 characters are their own keysyms, and others are offset by 0x1000000: U+00E9 gives 0xE9,
// U+20AC gives 0x10020AC. Both line-break characters become Return, so a "\r\n" pair types Return
// twice.
KeySym keysymOf(char32_t character)
{
    if (character == U'\n' || character == U'\r')
        return XK_Return;
    if (character == U'\t')
        return XK_Tab;
    if ((character >= 0x20 && character < 0x7f) || (character >= 0xa0 && character <= 0xff))
        return KeySym(character);
    return KeySym(0x1000000 + character);
}

void giveBack(const QByteArray& displayName, const QList<KeyCode>& codes)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return;
    // One NoSymbol per code empties it, so a later Typist finds it spare again.
    for (KeyCode code : codes) {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(display, code, 1, &none, 1);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

// Types on a connection of its own; any thread.
class Typist {
public:
    Typist(Display* display, QByteArray displayName, PostedKeys& posted, std::shared_ptr<KeymapGiveBacks> giveBacks)
        : m_display(display)
        , m_displayName(std::move(displayName))
        , m_posted(posted)
        , m_giveBacks(std::move(giveBacks))
    {
        XDisplayKeycodes(m_display, &m_min, &m_max);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(m_min), m_max - m_min + 1, &perCode);
        // The map holds perCode keysyms for each code in a row: with m_min 8 and perCode 7, code
        // 10 owns entries 14 to 20. A code is spare only if all of its entries are NoSymbol. If
        // the map could not be read, no code is spare and characters outside the layout fail.
        for (int code = m_min; map && code <= m_max; ++code) {
            bool empty = true;
            for (int level = 0; level < perCode; ++level)
                empty = empty && map[(code - m_min) * perCode + level] == NoSymbol;
            // Nothing arrives from code 8 or from codes of 248 and above.
            if (empty && code > 8 && code < 248)
                m_spare.append(KeyCode(code));
        }
        if (map)
            XFree(map);
        m_shift = XKeysymToKeycode(m_display, XK_Shift_L);
    }

    // The remapped codes are given back later, on a thread and connection
    // of their own: the typing is done once its keys are posted.
    ~Typist()
    {
        if (m_remapped.isEmpty())
            return;
        XSync(m_display, False);
        {
            // Counted before the thread starts, so the poster's destructor cannot see zero while
            // this set is still to be given back.
            const std::lock_guard lock(m_giveBacks->mutex);
            ++m_giveBacks->pending;
        }
        // The thread is detached and outlives this object, so it captures copies and a share of
        // the state, never `this`.
        std::thread([state = m_giveBacks, name = m_displayName, codes = m_remapped] {
            {
                std::unique_lock lock(state->mutex);
                state->changed.wait_for(lock, restoreDelay, [&state] { return state->now; });
            }
            // The lock is released by now, so a slow server round trip does not block other
            // threads or the poster's destructor.
            giveBack(name, codes);
            const std::lock_guard lock(state->mutex);
            --state->pending;
            state->changed.notify_all();
        }).detach();
    }

    // Returns false only if the character needs a spare code and there is none; the caller then
    // goes on with the next character.
    bool type(char32_t character)
    {
        const KeySym keysym = keysymOf(character);
        KeyCode code = XKeysymToKeycode(m_display, keysym);
        bool shifted = false;
        if (code) {
            // Only the plain and Shift levels of the first group can be typed directly. A keysym
            // found elsewhere, such as one behind AltGr, resets the code to 0 and takes a spare
            // code instead.
            if (XkbKeycodeToKeysym(m_display, code, 0, 0) == keysym)
                shifted = false;
            else if (XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym)
                shifted = true;
            else
                code = 0;
        }
        if (!code) {
            if (m_spare.isEmpty())
                return false;
            // Rotation puts off reuse of a code as long as possible, giving clients time to read
            // the old mapping. With 3 spares, the fourth remapped character takes the first code
            // again.
            code = m_spare[m_next++ % m_spare.size()];
            // The same keysym on both levels makes the character come out with or without Shift.
            KeySym both[2] = {keysym, keysym};
            XChangeKeyboardMapping(m_display, code, 2, both, 1);
            XSync(m_display, False);
            // After a wrap the code is already listed; each is given back once.
            if (!m_remapped.contains(code))
                m_remapped.append(code);
        }
        if (shifted)
            press(m_shift, true);
        press(code, true);
        press(code, false);
        if (shifted)
            press(m_shift, false);
        return true;
    }

    void flush() { XFlush(m_display); }

private:
    void press(KeyCode code, bool down)
    {
        // Noted before it is sent, since the event may reach a watcher on another connection as
        // soon as the server has the request.
        m_posted.note(code, down);
        XTestFakeKeyEvent(m_display, code, down, CurrentTime);
    }

    Display* m_display;
    QByteArray m_displayName;
    PostedKeys& m_posted;
    std::shared_ptr<KeymapGiveBacks> m_giveBacks;
    int m_min = 8;
    int m_max = 255;
    QList<KeyCode> m_spare;
    QList<KeyCode> m_remapped;
    qsizetype m_next = 0;
    KeyCode m_shift = 0;
};

// The text's chunks: at most 16 UTF-16 units, a surrogate pair never cut.
QList<QString> chunksOf(const QString& text)
{
    QList<QString> chunks;
    QString chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        // Closes the chunk before it would overflow: after 15 single units, a surrogate pair would
        // make 17, so it starts the next chunk and this one stays at 15.
        if (chunk.size() + units > chunkUnits) {
            chunks.append(chunk);
            chunk.clear();
        }
        chunk += text.mid(i, units);
        i += units - 1;
    }
    if (!chunk.isEmpty())
        chunks.append(chunk);
    return chunks;
}

} // namespace

XTestKeyPoster::XTestKeyPoster(PostedKeys& posted, QByteArray display)
    : m_posted(posted)
    , m_displayName(std::move(display))
    , m_giveBacks(std::make_shared<KeymapGiveBacks>())
{
    m_heldCheck.setInterval(heldCheck);
    QObject::connect(&m_heldCheck, &QTimer::timeout, &m_heldCheck, [this] { dropReleased(); });
}

XTestKeyPoster::~XTestKeyPoster()
{
    *m_alive = false;
    {
        std::unique_lock lock(m_giveBacks->mutex);
        m_giveBacks->now = true;
        m_giveBacks->changed.notify_all();
        // Bounded, so that a stuck X server cannot hold up destruction; the threads keep the
        // shared state alive if the wait runs out.
        m_giveBacks->changed.wait_for(lock, std::chrono::seconds(2), [this] { return m_giveBacks->pending == 0; });
    }
    m_held.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

bool XTestKeyPoster::open()
{
    if (m_display)
        return true;
    // A failed open is remembered and not tried again for the life of the poster.
    if (m_failed)
        return false;
    XErrors::install();
    m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    m_failed = !m_display;
    if (m_display)
        m_held = std::make_unique<HeldModifiers>(m_display);
    return m_display;
}

QCoro::Task<QList<unsigned>> XTestKeyPoster::liftModifiers()
{
    const std::shared_ptr<bool> alive = m_alive;
    dropReleased();
    // A key pressed while the modifiers are waited for is waited for too:
    // the keys go out only with none held.
    QElapsedTimer forKeys;
    forKeys.start();
    QElapsedTimer forModifiers;
    QList<unsigned> held;
    for (;;) {
        // Modifiers are looked at only when no ordinary key is down, or once keyWait has passed
        // since the start; from then on a held key no longer delays anything. The modifier clock
        // starts at the first such look and is not restarted by later keys.
        if (!m_held->keyHeldByKeyboard() || forKeys.elapsed() >= keyWait.count()) {
            held = m_held->down();
            if (!forModifiers.isValid())
                forModifiers.start();
            if (held.isEmpty() || forModifiers.elapsed() >= modifierWait.count())
                break;
        }
        co_await QCoro::sleepFor(modifierPoll);
        if (!*alive)
            co_return {};
    }
    for (unsigned keycode : held) {
        post(keycode, false);
        // Our device has just let go of this key too, so dropReleased() must not release it again.
        m_pressedAgain.removeAll(keycode);
    }
    co_return held;
}

void XTestKeyPoster::putBack(const QList<unsigned>& lifted)
{
    for (unsigned keycode : lifted) {
        // A modifier the user let go of meanwhile must stay up, or our device would keep it
        // pressed.
        if (!m_held->heldByKeyboard(keycode))
            continue;
        post(keycode, true);
        m_pressedAgain.append(keycode);
    }
    XFlush(m_display);
    if (!m_pressedAgain.isEmpty())
        m_heldCheck.start();
}

// Runs on the timer and at the start of liftModifiers(). The timer stops once our device holds no
// key on the user's behalf.
void XTestKeyPoster::dropReleased()
{
    if (!m_display)
        return;
    for (auto it = m_pressedAgain.begin(); it != m_pressedAgain.end();) {
        if (m_held->heldByKeyboard(*it)) {
            ++it;
            continue;
        }
        post(*it, false);
        it = m_pressedAgain.erase(it);
    }
    XFlush(m_display);
    if (m_pressedAgain.isEmpty())
        m_heldCheck.stop();
}

void XTestKeyPoster::post(unsigned keycode, bool press)
{
    m_posted.note(keycode, press);
    XTestFakeKeyEvent(m_display, keycode, press, CurrentTime);
}

QCoro::Task<bool> XTestKeyPoster::postKeystroke(qint64 code, quint64 flags)
{
    const std::optional<quint32> key = KeyCodes::xkbKeycode(code);
    if (!key || !open())
        co_return false;
    const std::shared_ptr<bool> alive = m_alive;
    const QList<unsigned> lifted = co_await liftModifiers();
    if (!*alive)
        co_return false;
    QList<unsigned> held;
    for (const Modifier& modifier : modifiers) {
        if (flags & modifier.flag) {
            if (const std::optional<quint32> keycode = KeyCodes::xkbKeycode(modifier.key))
                held.append(*keycode);
        }
    }
    // Modifiers go down in table order and up in reverse. Flags 0x120000 match Shift and Command,
    // so the order is 56, 55, the key, then 55, 56 released.
    for (unsigned keycode : held)
        post(keycode, true);
    post(*key, true);
    post(*key, false);
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        post(*it, false);
    // Its XFlush also sends the keystroke itself, so it is called even when nothing was lifted.
    putBack(lifted);
    co_return true;
}

void XTestKeyPoster::postButton(unsigned button, bool press)
{
    m_posted.noteButton(button, press);
    XTestFakeButtonEvent(m_display, button, press, CurrentTime);
}

bool XTestKeyPoster::movePointer(QPoint at)
{
    if (!open())
        return false;
    m_posted.noteMotion(at);
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
    XSync(m_display, False);
    return true;
}

// Leaves the move out of the ledger, so it is not told apart as one of ours.
bool XTestKeyPoster::movePointerAsUser(QPoint at)
{
    if (!open())
        return false;
    XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
    XSync(m_display, False);
    return true;
}

bool XTestKeyPoster::click(QPoint at, int button, int count)
{
    // The arguments are checked first, so a refused click does not move the pointer.
    if ((button != 1 && button != 3) || count < 1 || !movePointer(at))
        return false;
    for (int i = 0; i < count; ++i) {
        postButton(unsigned(button), true);
        postButton(unsigned(button), false);
    }
    XSync(m_display, False);
    return true;
}

bool XTestKeyPoster::scroll(std::optional<QPoint> at, bool up, int clicks)
{
    // Without a position the pointer stays put and only the connection is needed. X reports wheel
    // steps as presses of button 4 for up and 5 for down.
    if (at ? !movePointer(*at) : !open())
        return false;
    for (int i = 0; i < clicks; ++i) {
        postButton(up ? 4 : 5, true);
        postButton(up ? 4 : 5, false);
    }
    XSync(m_display, False);
    return true;
}

// True if at least one character was posted, even when halted midway or when others could not be
// typed.
QCoro::Task<bool> XTestKeyPoster::typeText(QString text, Halt halt)
{
    if (text.isEmpty() || !open())
        co_return false;
    const std::shared_ptr<bool> alive = m_alive;
    const QList<unsigned> lifted = co_await liftModifiers();
    if (!*alive)
        co_return false;
    // Keys of ours already posted on the main connection go first.
    XSync(m_display, False);
    auto typed = std::make_shared<std::atomic<bool>>(false);
    PostedKeys* posted = &m_posted;
    const QByteArray name = m_displayName;
    std::unique_ptr<QThread> worker(QThread::create([text, halt, typed, posted, name, giveBacks = m_giveBacks] {
        Display* display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
        if (!display)
            return;
        bool any = false;
        {
            Typist typist(display, name, *posted, giveBacks);
            const QList<QString> chunks = chunksOf(text);
            for (qsizetype c = 0; c < chunks.size(); ++c) {
                for (char32_t character : chunks[c].toUcs4()) {
                    if (halt && *halt)
                        break;
                    // type() comes first in the expression, so it runs for every character even
                    // after one has succeeded.
                    any = typist.type(character) || any;
                }
                typist.flush();
                if (halt && *halt)
                    break;
                std::this_thread::sleep_for(chunkPause);
            }
        }
        XCloseDisplay(display);
        *typed = any;
    }));
    worker->setObjectName(QStringLiteral("vimsel.typing"));
    worker->start();
    co_await qCoro(worker.get()).waitForFinished();
    // The worker uses nothing of the poster but the ledger, copies and shared state, but putBack()
    // needs the poster itself.
    if (*alive)
        putBack(lifted);
    co_return typed->load();
}

} // namespace vimsel::platform
