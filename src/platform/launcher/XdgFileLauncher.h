#pragma once

#include "platform/FileLauncher.h"

namespace vimsel::platform {

// xdg-open with one argument and no shell; folders are shown through the
// file manager's D-Bus ShowItems, else opened by xdg-open.
class XdgFileLauncher final : public FileLauncher {
public:
    void openWithDefault(const QString& path) override;
    void showInFolder(const QString& folder, const QString& item) override;
};

} // namespace vimsel::platform
