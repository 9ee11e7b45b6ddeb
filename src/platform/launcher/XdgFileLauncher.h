#pragma once

#include "platform/FileLauncher.h"

namespace vimsel::platform {

// Files opened by the launcher's opener as Vimsel's own; folders are shown
// through the file manager's D-Bus ShowItems, else opened the same way.
class XdgFileLauncher final : public FileLauncher {
public:
    void openWithDefault(const QString& path) override;
    void showInFolder(const QString& folder, const QString& item) override;
};

} // namespace vimsel::platform
