#pragma once

#include <QString>

namespace vimsel::platform {

// Starts an application from its desktop entry file, as the desktop does
// (never through a shell).
class AppLauncher {
public:
    virtual ~AppLauncher() = default;
    // False when the entry cannot be read or its program did not start.
    virtual bool launch(const QString& desktopFile) = 0;
};

} // namespace vimsel::platform
