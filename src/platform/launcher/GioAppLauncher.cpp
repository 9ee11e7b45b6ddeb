#include "platform/launcher/GioAppLauncher.h"

#include "platform/ChildProcess.h"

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

// Takes the entry; true when its program started.
bool start(GDesktopAppInfo* info)
{
    if (!info)
        return false;
    const bool started = GioAppLauncher::handOver(G_APP_INFO(info));
    g_object_unref(info);
    return started;
}

} // namespace

bool GioAppLauncher::handOver(GAppInfo* app)
{
    if (!G_IS_DESKTOP_APP_INFO(app))
        return false;
    GError* error = nullptr;
    const bool started = g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(app), nullptr, nullptr, G_SPAWN_SEARCH_PATH, ChildProcess::handOverInChild, nullptr,
        nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    return started;
}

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
    co_return start(entryFor(appID));
}

bool GioAppLauncher::launchFile(const QString& desktopFile)
{
    return start(g_desktop_app_info_new_from_filename(desktopFile.toLocal8Bit().constData()));
}

} // namespace vimsel::platform
