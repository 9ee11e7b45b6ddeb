// Each Wayland client function the app calls, defined as a call into
// libwayland-client, which loads on the first call of any of them. Where it
// cannot be loaded, each answers as on a failure: no display or proxy, -1,
// or nothing.

#include "platform/wayland/WaylandLibrary.h"

#include <wayland-client-core.h>

#include "platform/libraries/LoadedFunction.h"

#include <QByteArray>

#include <type_traits>

namespace {

const vimsel::platform::LoadedLibraries& library()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{{"wayland-client", VIMSEL_WAYLAND_CLIENT_MAJOR}};
    return libraries;
}

template <typename Result>
Result unavailable()
{
    if constexpr (std::is_signed_v<Result>)
        return -1;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

namespace vimsel::platform {

const wl_interface* waylandInterface(const char* name)
{
    return library().find<const wl_interface*>((QByteArray(name) + "_interface").constData());
}

} // namespace vimsel::platform

#define VIMSEL_WAYLAND(result, name, parameters, arguments)                                                    \
    VIMSEL_LOADED_FUNCTION(library, unavailable<result>(), result, name, parameters, arguments)

VIMSEL_WAYLAND(wl_display*, wl_display_connect, (const char* a0), (a0))
VIMSEL_WAYLAND(void, wl_display_disconnect, (wl_display* a0), (a0))
VIMSEL_WAYLAND(int, wl_display_get_fd, (wl_display* a0), (a0))
VIMSEL_WAYLAND(int, wl_display_flush, (wl_display* a0), (a0))
VIMSEL_WAYLAND(int, wl_display_prepare_read, (wl_display* a0), (a0))
VIMSEL_WAYLAND(void, wl_display_cancel_read, (wl_display* a0), (a0))
VIMSEL_WAYLAND(int, wl_display_read_events, (wl_display* a0), (a0))
VIMSEL_WAYLAND(int, wl_display_dispatch_pending, (wl_display* a0), (a0))
VIMSEL_WAYLAND(wl_proxy*, wl_proxy_marshal_array_flags,
               (wl_proxy* a0, uint32_t a1, const wl_interface* a2, uint32_t a3, uint32_t a4, wl_argument* a5),
               (a0, a1, a2, a3, a4, a5))
VIMSEL_WAYLAND(int, wl_proxy_add_listener, (wl_proxy* a0, void (**a1)(void), void* a2), (a0, a1, a2))
VIMSEL_WAYLAND(uint32_t, wl_proxy_get_version, (wl_proxy* a0), (a0))
VIMSEL_WAYLAND(void, wl_proxy_destroy, (wl_proxy* a0), (a0))
