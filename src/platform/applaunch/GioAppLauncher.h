#pragma once

#include "platform/AppLauncher.h"

namespace vimsel::platform {

// GIO's desktop app info: the entry's Exec line run without a shell.
class GioAppLauncher final : public AppLauncher {
public:
    bool launch(const QString& desktopFile) override;
};

} // namespace vimsel::platform
