#pragma once

#include <QString>

namespace vimsel {

// The application's data folder: $VIMSEL_DATA_DIR when set, else
// $XDG_DATA_HOME/vimsel (~/.local/share/vimsel). Not created here.
QString dataFolderPath();

// Creates the folder (and its parents) with mode 0700; true when it exists.
bool ensurePrivateFolder(const QString& path);

// Whether a file can be created in the folder (it is tried, then removed).
bool isWritableFolder(const QString& path);

} // namespace vimsel
