#pragma once

#include "platform/AppLauncher.h"

#include <QStringList>

#include <functional>

namespace vimsel::test {

// Installed desktop entries the test lists; records the launches.
class FakeAppLauncher final : public platform::AppLauncher {
public:
    QStringList installed;
    QStringList launched;
    bool starts = true;  // what a launch of a desktop file answers
    // Runs at each launch (the app comes to the front, say).
    std::function<void(QString)> onLaunch;

    bool isInstalled(const QString& appID) override { return installed.contains(appID); }
    QCoro::Task<bool> launch(QString appID) override
    {
        launched << appID;
        if (onLaunch)
            onLaunch(appID);
        co_return installed.contains(appID);
    }
    bool launchFile(const QString& desktopFile) override
    {
        launched << desktopFile;
        return starts;
    }
};

} // namespace vimsel::test
