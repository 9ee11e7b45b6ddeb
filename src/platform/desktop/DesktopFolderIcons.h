#pragma once

#include "platform/FolderIcons.h"

namespace vimsel::platform {

// Folder icons as file managers keep them: the GIO metadata
// "metadata::custom-icon" (GNOME Files, Nemo, Caja; written by `gio`, which
// nobody waits for) and a ".directory" entry in the folder (Dolphin and
// other KDE file managers).
class DesktopFolderIcons final : public FolderIcons {
public:
    void setIcon(const QString& folder, const QString& iconName, const QString& iconFile) override;

    // The ".directory" entry that names `iconName`.
    static QByteArray directoryEntry(const QString& iconName);
};

} // namespace vimsel::platform
