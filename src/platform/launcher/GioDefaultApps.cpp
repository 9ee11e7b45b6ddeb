#include "platform/launcher/GioDefaultApps.h"

#include "platform/launcher/GioAppLauncher.h"

#include <gio/gio.h>

namespace vimsel::platform {

bool GioDefaultApps::launchDefaultFor(const QString& mimeType)
{
    GAppInfo* app = g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE);
    if (!app)
        return false;
    const bool started = GioAppLauncher::handOver(app);
    g_object_unref(app);
    return started;
}

bool GioDefaultApps::handlesScheme(const QString& scheme)
{
    GAppInfo* app = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
    if (!app)
        return false;
    g_object_unref(app);
    return true;
}

} // namespace vimsel::platform
