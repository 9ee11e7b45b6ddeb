#include "platform/input/XTestKeyPoster.h"

#include "platform/KeyCodes.h"
#include "platform/input/PostedKeys.h"

#include <QList>

#include "platform/input/XErrors.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vimsel::platform {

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

} // namespace

XTestKeyPoster::XTestKeyPoster(PostedKeys& posted, QByteArray display)
    : m_posted(posted)
    , m_displayName(std::move(display))
{
}

XTestKeyPoster::~XTestKeyPoster()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XTestKeyPoster::open()
{
    if (m_display)
        return true;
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
    return m_display;
}

void XTestKeyPoster::post(unsigned keycode, bool press)
{
    m_posted.note(keycode, press);
    XTestFakeKeyEvent(m_display, keycode, press, CurrentTime);
}

bool XTestKeyPoster::postKeystroke(qint64 code, quint64 flags)
{
    const std::optional<quint32> key = KeyCodes::xkbKeycode(code);
    if (!key || !open())
        return false;
    QList<unsigned> held;
    for (const Modifier& modifier : modifiers) {
        if (flags & modifier.flag) {
            if (const std::optional<quint32> keycode = KeyCodes::xkbKeycode(modifier.key))
                held.append(*keycode);
        }
    }
    for (unsigned keycode : held)
        post(keycode, true);
    post(*key, true);
    post(*key, false);
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        post(*it, false);
    XFlush(m_display);
    return true;
}

} // namespace vimsel::platform
