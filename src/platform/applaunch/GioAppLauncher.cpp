/*
 * Starts an application from its desktop file through GIO, with no files and no launch context; a
 * file GIO cannot load or launch gives false.
 */
#include <gio/gdesktopappinfo.h>

#include "platform/applaunch/GioAppLauncher.h"

namespace vimsel::platform {

bool GioAppLauncher::launch(const QString& desktopFile)
{
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(desktopFile.toLocal8Bit().constData());
    if (!info)
        return false;
    GError* error = nullptr;
    const gboolean started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(info);
    return started;
}

} // namespace vimsel::platform
