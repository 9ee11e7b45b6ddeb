#pragma once

#include "platform/ModifierBits.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vimsel {

namespace platform {
class KeyboardLayout;
}

// Device-independent modifier flag bits held with a trigger.
namespace modifierFlag = platform::modifierBit;

// Key codes of the modifier keys.
namespace modifierKey {
constexpr qint64 rightCommand = 0x36;
constexpr qint64 leftCommand = 0x37;
constexpr qint64 leftShift = 0x38;
constexpr qint64 capsLock = 0x39;
constexpr qint64 leftOption = 0x3A;
constexpr qint64 leftControl = 0x3B;
constexpr qint64 rightShift = 0x3C;
constexpr qint64 rightOption = 0x3D;
constexpr qint64 rightControl = 0x3E;
constexpr qint64 function = 0x3F;
} // namespace modifierKey

// Key codes of other keys the app names.
namespace namedKey {
constexpr qint64 returnKey = 36;
constexpr qint64 v = 9;
} // namespace namedKey

// Keys read in the names a Linux keyboard carries: "Ctrl", "Alt", "Shift",
// "Super", with their side where it counts ("Right Ctrl"); one-line texts
// join them with "+" ("Ctrl+Alt+K"). Stored codes and bits keep their values.

// The names of the set bits, always in the order Ctrl, Alt, Shift, Super;
// other bits are ignored.
QStringList modifierNames(quint64 modifiers);
// Those names joined with "+" ("Ctrl+Alt"), empty for none.
QString modifierText(quint64 modifiers);
// A chord on one line: the modifiers' names, then `key`, joined with "+"
// ("Ctrl+Super+V", "Ctrl+Return").
QString chordText(quint64 modifiers, const QString& key);
// The name of a modifier bit ("Ctrl" for control, …).
QString modifierName(quint64 flag);

// "Right Super", "Left Shift", … "Right Ctrl" for the stored fn key (the key
// that works it here), or "Key " and the code in decimal.
QString modifierKeyName(qint64 code);
// The same without the side: "Ctrl", "Super", … (the code's text otherwise).
QString modifierKeyBaseName(qint64 code);

// The fixed name of a special key, else the current keyboard layout's text
// for the key in upper case, else "Key " and the code in decimal.
QString keyName(qint64 code);

// "Middle mouse button" for button 2, else "Mouse button " and the button
// number plus one.
QString mouseButtonText(qint64 code);

// The device-dependent bit set while each modifier key is down.
const QHash<qint64, quint64>& modifierDeviceFlags();

// The keyboard layout that names keys outside the fixed table; none until
// one is installed at start-up (tests install a fake).
void installKeyboardLayout(platform::KeyboardLayout* layout);

} // namespace vimsel
