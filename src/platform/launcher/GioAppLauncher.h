#pragma once

#include "platform/AppLauncher.h"

namespace vimsel::platform {

// Desktop entries through GIO: found on the XDG data dirs, launched with
// their Exec line split by GIO (no shell).
class GioAppLauncher final : public AppLauncher {
public:
    bool isInstalled(const QString& appID) override;
    QCoro::Task<bool> launch(QString appID) override;
    bool launchFile(const QString& desktopFile) override;
};

} // namespace vimsel::platform
