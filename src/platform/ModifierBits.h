#pragma once

#include <QtGlobal>

namespace vimsel::platform {

// Stored modifier bits, the same on either side of the keyboard, as keys,
// triggers and shortcut entries carry them.
namespace modifierBit {
constexpr quint64 shift = 0x20000;
constexpr quint64 control = 0x40000;
constexpr quint64 option = 0x80000;
constexpr quint64 command = 0x100000;
// The four bits above together.
constexpr quint64 mask = 0x1E0000;
} // namespace modifierBit

} // namespace vimsel::platform
