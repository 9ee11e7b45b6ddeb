/*
 * Answers which keys are down, from two viewpoints. down() reads the server's combined key state,
 * while the other queries merge the states of the individual keyboards and leave out the XTEST
 * ones, so synthetic presses made through those do not count. Both use 32-byte bitmaps with one
 * bit per keycode, checked against the server's modifier table.
 */
#include "platform/input/HeldModifiers.h"

#include <QByteArray>

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/keysym.h>

namespace vimsel::platform {

namespace {

bool isDown(const char* keys, unsigned keycode)
{
    // Keycode 50 is bit 2 of byte 6. Codes past the 256-bit map count as up.
    return keycode < 256 && (keys[keycode / 8] >> (keycode % 8)) & 1;
}

} // namespace

// The display is borrowed: it must stay open until the destructor has closed the devices opened on
// it.
HeldModifiers::HeldModifiers(Display* display)
    : m_display(display)
{
}

HeldModifiers::~HeldModifiers()
{
    for (void* device : std::as_const(m_devices))
        XCloseDevice(m_display, static_cast<XDevice*>(device));
}

QList<unsigned> HeldModifiers::down()
{
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    QList<unsigned> out;
    XModifierKeymap* map = XGetModifierMapping(m_display);
    if (!map)
        return out;
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (modifier == LockMapIndex)
            continue;
        for (int i = 0; i < map->max_keypermod; ++i) {
            // The table has 8 rows of max_keypermod entries; with 4 per row, row 2 is entries 8 to
            // 11. Zero marks an unused entry, and a key listed in several rows is reported once.
            const unsigned keycode = map->modifiermap[modifier * map->max_keypermod + i];
            if (!keycode || out.contains(keycode) || !isDown(keys, keycode))
                continue;
            const KeySym keysym = XkbKeycodeToKeysym(m_display, KeyCode(keycode), 0, 0);
            // Num Lock usually sits in one of the Mod rows, so skipping the Lock row is not enough
            // to leave out lock keys.
            if (keysym == XK_Num_Lock || keysym == XK_Caps_Lock || keysym == XK_Shift_Lock)
                continue;
            out.append(keycode);
        }
    }
    XFreeModifiermap(map);
    return out;
}

std::array<char, 32> HeldModifiers::keyboardKeys()
{
    std::array<char, 32> held{};
    int count = 0;
    XDeviceInfo* list = XListInputDevices(m_display, &count);
    for (int i = 0; list && i < count; ++i) {
        const XDeviceInfo& info = list[i];
        if (info.use != IsXExtensionKeyboard || QByteArray(info.name).contains("XTEST"))
            continue;
        // A reference into the map, so a device is opened once and reused by later calls.
        void*& device = m_devices[info.id];
        if (!device)
            device = XOpenDevice(m_display, info.id);
        if (!device)
            continue;
        XDeviceState* state = XQueryDeviceState(m_display, static_cast<XDevice*>(device));
        if (!state)
            continue;
        const XInputClass* part = state->data;
        for (int c = 0; c < state->num_classes; ++c) {
            if (part->c_class == KeyClass) {
                const auto* keys = reinterpret_cast<const XKeyState*>(part);
                // Bits are ORed, so a key counts when any one keyboard holds it; the loop stops at
                // the device's key count or 32 bytes.
                for (int k = 0; k < int(held.size()) && k * 8 < keys->num_keys; ++k)
                    held[size_t(k)] = char(held[size_t(k)] | keys->keys[k]);
                break;
            }
            // Class records differ in size, so each one's length leads to the next.
            part = reinterpret_cast<const XInputClass*>(reinterpret_cast<const char*>(part) + part->length);
        }
        XFreeDeviceState(state);
    }
    if (list)
        XFreeDeviceList(list);
    return held;
}

bool HeldModifiers::heldByKeyboard(unsigned keycode)
{
    return isDown(keyboardKeys().data(), keycode);
}

bool HeldModifiers::keyHeldByKeyboard()
{
    std::array<char, 32> held = keyboardKeys();
    if (std::all_of(held.begin(), held.end(), [](char bits) { return bits == 0; }))
        return false;
    if (XModifierKeymap* map = XGetModifierMapping(m_display)) {
        // Walks all 8 rows, lock keys included, and clears their bits: keycode 37 clears bit 5 of
        // byte 4. What remains is a non-modifier key. If the table cannot be had, held modifiers
        // count too.
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            const unsigned keycode = map->modifiermap[i];
            if (keycode && keycode < 256)
                held[keycode / 8] = char(held[keycode / 8] & ~(1 << (keycode % 8)));
        }
        XFreeModifiermap(map);
    }
    return std::any_of(held.begin(), held.end(), [](char bits) { return bits != 0; });
}

} // namespace vimsel::platform
