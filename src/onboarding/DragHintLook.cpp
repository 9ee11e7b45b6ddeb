/*
 * Passes the kit's rendersStill() answer on to QML, keeping no state.
 */
#include "onboarding/DragHintLook.h"

#include "kit/mark/RendersStill.h"

namespace vimsel {

bool DragHintLook::still()
{
    return rendersStill();
}

} // namespace vimsel
