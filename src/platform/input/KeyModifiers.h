#pragma once

#include "platform/ModifierBits.h"

#include <QSet>

namespace vimsel::platform {

// The modifiers held at each key event, as one reader's stream of X key
// events tells them, in the server's order. The server's state asked
// after an event was read (a pointer query's mask) may already have let
// the chord's modifiers go. One thread.
class KeyModifiers {
public:
    // A key event, by its stored key code: true when the key is a modifier.
    bool see(qint64 stored, bool press);
    static bool isModifier(qint64 stored);
    // The modifiers held: device bits (which side) and the stored bits.
    quint64 flags() const;
    // The stored bits alone.
    quint64 held() const;

private:
    QSet<qint64> m_down;
};

} // namespace vimsel::platform
