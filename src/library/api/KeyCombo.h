#pragma once

#include <QtGlobal>

namespace vimsel {

// A key with its modifiers, in the stored key-code values.
struct KeyCombo {
    quint16 keyCode = 0;
    quint64 modifiers = 0;

    bool operator==(const KeyCombo&) const = default;
};

} // namespace vimsel
