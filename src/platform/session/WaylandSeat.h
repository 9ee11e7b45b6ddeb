#pragma once

namespace vimsel::platform {

// Qt 6.4's Wayland input method aborts the process when the compositor
// offers no seat (a headless compositor, a kiosk without a keyboard). Run
// before the application object: when Qt is going to use Wayland, no input
// method is chosen and the compositor lists no seat, chooses the plain
// compose input method instead. True when it did.
bool avoidSeatlessInputMethod();

} // namespace vimsel::platform
