#pragma once

#include <QHash>
#include <QList>

#include <array>

struct _XDisplay;

namespace vimsel::platform {

// The modifier keys down on the X server now, and whether a keyboard of
// the user's holds a key. The server's core keyboard merges every device,
// synthetic input among them; the devices themselves tell a key the user
// holds from one that only a synthetic device holds. On the caller's
// connection; one thread.
class HeldModifiers {
public:
    explicit HeldModifiers(_XDisplay* display);
    ~HeldModifiers();
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

    // X keycodes of the modifier keys the core keyboard has down, Caps Lock
    // and Num Lock aside.
    QList<unsigned> down();
    // Whether a keyboard other than the synthetic-input ones holds the key.
    bool heldByKeyboard(unsigned keycode);
    // Whether such a keyboard holds a key that is no modifier.
    bool keyHeldByKeyboard();

private:
    // The keys such keyboards hold, one bit per keycode.
    std::array<char, 32> keyboardKeys();

    _XDisplay* m_display;
    // Opened devices by id.
    QHash<unsigned long, void*> m_devices;
};

} // namespace vimsel::platform
