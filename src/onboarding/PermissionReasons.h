#pragma once

#include <QString>
#include <QStringList>

namespace vimsel {

// What a permission rests on here, as last read.
struct AccessPieces {
    // The session is X11 (keys, typing, screen pictures).
    bool x11 = false;
    // XInput2 watches keys and XTest types.
    bool keysAndTyping = false;
    // org.a11y.Status.IsEnabled.
    bool accessibilityBus = false;
};

// One sentence per piece that "Accessibility" or "Screen & System Audio
// Recording" still misses; empty when none is.
QStringList permissionReasons(const QString& permission, const AccessPieces& pieces);

} // namespace vimsel
