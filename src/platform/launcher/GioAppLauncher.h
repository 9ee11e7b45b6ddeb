#pragma once

#include "platform/AppLauncher.h"

typedef struct _GAppInfo GAppInfo;

namespace vimsel::platform {

// Desktop entries through GIO: found on the XDG data dirs, launched with
// their Exec line split by GIO (no shell), handed over to the desktop.
class GioAppLauncher final : public AppLauncher {
public:
    // Starts the application as the launcher hands one over
    // (ChildProcess::handOverInChild); true when its program started.
    static bool handOver(GAppInfo* app);

    bool isInstalled(const QString& appID) override;
    QCoro::Task<bool> launch(QString appID) override;
    bool launchFile(const QString& desktopFile) override;
};

} // namespace vimsel::platform
