#pragma once

#include "server/api/BrowserSetup.h"
#include "server/setup/ExtensionCopy.h"
#include "server/setup/ExtensionSetup.h"
#include "server/setup/ExtensionsPageOpener.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QQmlEngine;

namespace vimsel {

namespace platform {
class AppLauncher;
class FileLauncher;
class KeyPoster;
class WindowList;
} // namespace platform

// The browser set-up of the running app: the extension's copy in the data
// folder, the browsers found through their desktop entries, and the
// walk-through with its card. Main thread.
class DesktopBrowserSetup final : public BrowserSetup {
public:
    struct Services {
        QString dataFolder;
        platform::AppLauncher& launcher;
        platform::WindowList& windows;
        platform::KeyPoster& keys;
        platform::FileLauncher& files;
        QQmlEngine& engine;
        std::function<std::optional<QDateTime>()> lastPollAt;
        std::function<void()> playConnected;
        std::function<void(const QString&)> askTyped;
        // Gives a folder the app's icon.
        std::function<void(const QString& folder)> giveIcon;
    };

    explicit DesktopBrowserSetup(Services services);
    ~DesktopBrowserSetup() override;

    void refreshCopy() override { m_copy.refreshCopy(); }
    QList<Browser> installedBrowsers() override;
    void startWalkThrough(const QString& browserID) override { m_setup.start(browserID); }

    ExtensionCopy& copy() { return m_copy; }
    ExtensionSetup& walkThrough() { return m_setup; }

private:
    ExtensionCopy m_copy;
    ExtensionsPageOpener m_opener;
    ExtensionSetup m_setup;
};

} // namespace vimsel
