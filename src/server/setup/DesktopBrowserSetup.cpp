#include "server/setup/DesktopBrowserSetup.h"

#include "kit/DesktopApps.h"
#include "platform/AppLauncher.h"
#include "platform/WindowList.h"
#include "server/setup/SetupCardWindow.h"
#include "server/setup/SupportedBrowsers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

namespace {
SetupCardPlacement::Desktop desktopOf(platform::WindowList& windows)
{
    SetupCardPlacement::Desktop desktop;
    desktop.windows = windows.onScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : std::as_const(screens))
        desktop.screens.append({screen->geometry(), screen->availableGeometry()});
    desktop.pointer = QCursor::pos();
    return desktop;
}
} // namespace

DesktopBrowserSetup::DesktopBrowserSetup(Services services)
    : m_copy(ExtensionCopy::appFolders(services.dataFolder), services.giveIcon)
    , m_opener({services.launcher, services.windows, services.keys, services.files, platform::Clock::system()})
    , m_setup({m_copy,
               [this] { return installedBrowsers(); },
               [this](QString browserID, QString folder) { return m_opener.open(browserID, folder); },
               services.lastPollAt,
               [] { return QDateTime::currentDateTimeUtc(); },
               services.playConnected,
               services.askTyped,
               [&engine = services.engine](ExtensionSetup& setup) -> std::unique_ptr<SetupCardPanel> {
                   return std::make_unique<SetupCardWindow>(engine, setup);
               },
               [&windows = services.windows] { return desktopOf(windows); },
               platform::Clock::system()})
{
}

DesktopBrowserSetup::~DesktopBrowserSetup() = default;

QList<BrowserSetup::Browser> DesktopBrowserSetup::installedBrowsers()
{
    return SupportedBrowsers::installed([](const QString& desktopID) { return DesktopApps::find(desktopID).has_value(); });
}

} // namespace vimsel
