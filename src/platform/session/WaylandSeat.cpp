#include "platform/session/WaylandSeat.h"

#include "platform/wayland/WaylandLibrary.h"

#include <QByteArray>
#include <QtGlobal>

#include <wayland-client.h>

#include <poll.h>

#include <chrono>
#include <cstring>

namespace vimsel::platform {

namespace {

// A compositor that does not answer within this is left to Qt.
constexpr std::chrono::milliseconds answerLimit{2000};

struct Globals {
    bool seat = false;
    bool synced = false;
};

void global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "wl_seat") == 0)
        static_cast<Globals*>(data)->seat = true;
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

void synced(void* data, wl_callback*, uint32_t)
{
    static_cast<Globals*>(data)->synced = true;
}

const wl_registry_listener registryListener{global, globalRemoved};
const wl_callback_listener syncListener{synced};

// Whether Qt picks its Wayland platform: asked for by name, or a Wayland
// session without a platform named.
bool qtUsesWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("wayland");
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// The display's new object of `interface`, made by `request` (the
// protocol's own inline requests would bind the library's descriptions at
// launch); null when the library or the description is missing.
wl_proxy* newObject(wl_display* display, uint32_t request, const char* interface)
{
    const wl_interface* kind = waylandInterface(interface);
    if (!kind)
        return nullptr;
    auto* parent = reinterpret_cast<wl_proxy*>(display);
    wl_argument id{};
    id.o = nullptr;
    return wl_proxy_marshal_array_flags(parent, request, kind, wl_proxy_get_version(parent), 0, &id);
}

// Reads the compositor's globals up to the answer of one sync request;
// false when it did not answer in time.
bool readGlobals(wl_display* display, Globals& globals)
{
    auto* registry = reinterpret_cast<wl_registry*>(newObject(display, WL_DISPLAY_GET_REGISTRY, "wl_registry"));
    auto* sync = reinterpret_cast<wl_callback*>(newObject(display, WL_DISPLAY_SYNC, "wl_callback"));
    if (!registry || !sync) {
        if (registry)
            wl_registry_destroy(registry);
        if (sync)
            wl_callback_destroy(sync);
        return false;
    }
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_callback_add_listener(sync, &syncListener, &globals);
    const auto deadline = std::chrono::steady_clock::now() + answerLimit;
    bool broken = false;
    while (!broken) {
        // Events already read are dispatched before the next read.
        while (!globals.synced && !broken && wl_display_prepare_read(display) != 0)
            broken = wl_display_dispatch_pending(display) < 0;
        if (globals.synced || broken)
            break;
        wl_display_flush(display);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) <= 0) {
            wl_display_cancel_read(display);
            break;
        }
        broken = wl_display_read_events(display) != 0 || wl_display_dispatch_pending(display) < 0;
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    return globals.synced;
}

} // namespace

bool avoidSeatlessInputMethod()
{
    if (qEnvironmentVariableIsSet("QT_IM_MODULE") || !qtUsesWayland())
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    Globals globals;
    const bool answered = readGlobals(display, globals);
    wl_display_disconnect(display);
    if (!answered || globals.seat)
        return false;
    qputenv("QT_IM_MODULE", "compose");
    return true;
}

} // namespace vimsel::platform
