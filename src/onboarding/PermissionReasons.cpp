/*
 * Turns the pieces last read into user-facing sentences, each naming a missing piece and what
 * Vimsel can't do without it.
 */
#include "onboarding/PermissionReasons.h"

namespace vimsel {

QStringList permissionReasons(const QString& permission, const AccessPieces& pieces)
{
    QStringList reasons;
    // Without X11 the other pieces make no difference, so this sentence stands alone whatever the
    // permission.
    if (!pieces.x11) {
        reasons << QStringLiteral("This isn't an X11 session, so Vimsel can't watch keys, type or see the screen. "
                                  "Log in to an X11 session to use them.");
        return reasons;
    }
    // Any other permission rests on X11 alone, which is present by now, so the list stays empty.
    if (permission != QStringLiteral("Accessibility"))
        return reasons;
    if (!pieces.keysAndTyping)
        reasons << QStringLiteral("The display server offers no XInput2 or XTest, so Vimsel can't watch keys or "
                                  "type.");
    if (!pieces.accessibilityBus)
        reasons << QStringLiteral("The accessibility bus is off, so Vimsel can't read the text of other apps.");
    return reasons;
}

} // namespace vimsel
