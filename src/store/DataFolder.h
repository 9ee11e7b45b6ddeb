#pragma once

#include <QString>

namespace vimsel {

// The application's data folder: $VIMSEL_DATA_DIR when set, else
// $XDG_DATA_HOME/vimsel (~/.local/share/vimsel). Not created here.
QString dataFolderPath();

// Creates the folder (and its parents) and makes it mode 0700; true when
// it is a folder of its own now, owned by this user. A link in its place
// is never followed: then false, and nothing changes where it points.
bool ensurePrivateFolder(const QString& path);

// Whether a file can be created in the folder (it is tried, then removed).
bool isWritableFolder(const QString& path);

} // namespace vimsel
