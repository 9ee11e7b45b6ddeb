#pragma once

#include <QCoroTask>
#include <QString>

namespace vimsel::platform {

// Starts an installed application from its desktop entry, never through
// a shell.
class AppLauncher {
public:
    virtual ~AppLauncher() = default;
    // Whether a desktop entry with this id (without ".desktop") is installed.
    virtual bool isInstalled(const QString& appID) = 0;
    // Starts it; false when it could not be started.
    virtual QCoro::Task<bool> launch(QString appID) = 0;
};

} // namespace vimsel::platform
