#include "platform/launcher/GioAppLauncher.h"

#include <gio/gdesktopappinfo.h>

namespace vimsel::platform {

namespace {

GDesktopAppInfo* entryFor(const QString& appID)
{
    if (appID.isEmpty() || appID.contains(u'/'))
        return nullptr;
    const QByteArray name = (appID + QStringLiteral(".desktop")).toUtf8();
    return g_desktop_app_info_new(name.constData());
}

} // namespace

bool GioAppLauncher::isInstalled(const QString& appID)
{
    GDesktopAppInfo* info = entryFor(appID);
    if (!info)
        return false;
    g_object_unref(info);
    return true;
}

QCoro::Task<bool> GioAppLauncher::launch(QString appID)
{
    GDesktopAppInfo* info = entryFor(appID);
    if (!info)
        co_return false;
    GError* error = nullptr;
    const bool started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(info);
    co_return started;
}

} // namespace vimsel::platform
