#pragma once

#include <QCoroTask>
#include <QString>

namespace vimsel::platform {

// Starts an installed application from its desktop entry, as the desktop
// does (never through a shell).
class AppLauncher {
public:
    virtual ~AppLauncher() = default;
    // Whether a desktop entry with this id (without ".desktop") is installed.
    virtual bool isInstalled(const QString& appID) = 0;
    // Starts the entry with this id; false when it could not be started.
    virtual QCoro::Task<bool> launch(QString appID) = 0;
    // Starts the entry in this desktop file; false when it cannot be read
    // or its program did not start.
    virtual bool launchFile(const QString& desktopFile) = 0;
};

} // namespace vimsel::platform
