#pragma once

#include <QString>

namespace vimsel::platform {

// The icon the desktop's file managers show for a folder.
class FolderIcons {
public:
    virtual ~FolderIcons() = default;
    // Gives `folder` the icon theme's icon `iconName`, or the picture
    // `iconFile` where a file manager takes a picture. Never blocks;
    // failures are not reported.
    virtual void setIcon(const QString& folder, const QString& iconName, const QString& iconFile) = 0;
};

} // namespace vimsel::platform
