#pragma once

#include <QString>

namespace vimsel::platform {

// Hands a file to the desktop: its default application, or the file
// manager showing it. Never checks what it is handed; SafeFileOpener does.
class FileLauncher {
public:
    virtual ~FileLauncher() = default;
    // Opens the file with the desktop's default handler.
    virtual void openWithDefault(const QString& path) = 0;
    // Shows `item` selected in its folder, or `folder` itself when `item`
    // is empty.
    virtual void showInFolder(const QString& folder, const QString& item) = 0;
};

} // namespace vimsel::platform
