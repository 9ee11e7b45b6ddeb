#pragma once

struct wl_interface;

namespace vimsel::platform {

// The description of the protocol interface `name` ("wl_registry"), held
// by libwayland-client, which loads on the first call; null when it cannot
// be loaded.
const wl_interface* waylandInterface(const char* name);

} // namespace vimsel::platform
