#pragma once

#include <QtGlobal>

#include <optional>
#include <span>

namespace vimsel::platform {

// The stored key codes (key positions: 0 is the key left of S on a US
// keyboard, 53 is Escape) and their Linux counterparts. One table serves
// both ways: from a stored code to the X/XKB keycode of the same physical
// key (evdev code + 8) and the keysym that names it, and back.
class KeyCodes {
public:
    struct Entry {
        qint64 stored;
        quint32 xkbKeycode;
        // What the key types on a US layout without modifiers; keypad and
        // extra function keys by their own names (KP_1, F13).
        quint32 keysym;
    };

    static std::span<const Entry> table();

    static std::optional<quint32> xkbKeycode(qint64 stored);
    static std::optional<qint64> fromXkbKeycode(quint32 xkbKeycode);
    static std::optional<quint32> keysym(qint64 stored);
    // Letters match in either case.
    static std::optional<qint64> fromKeysym(quint32 keysym);

    // The key that takes the place of a stored key the X server never
    // reports: Right Control (62) for fn (63, a keycode above 255). Every
    // other key stands for itself.
    static qint64 standIn(qint64 stored);

    // Extra mouse buttons: stored 2 (middle), 3 (back) and 4 (forward) are
    // X buttons 2, 8 and 9.
    static std::optional<int> xButton(qint64 stored);
    static std::optional<qint64> fromXButton(int button);
};

} // namespace vimsel::platform
