// A program linked at launch to GIO and the Wayland client: the launch
// libraries check must name them.

#include <gio/gio.h>
#include <wayland-client-core.h>

int main(int argc, char**)
{
    if (argc > 1)
        return 0;
    return g_app_info_get_type() != 0 && wl_display_connect(nullptr) == nullptr ? 1 : 0;
}
