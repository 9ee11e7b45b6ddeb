#pragma once

#include <QString>

namespace vimsel {

// The user's folders as user-dirs.dirs names them ("XDG_VIDEOS_DIR"), else
// the home folder's `fallback` ("Videos"). The file is read without
// following a link or waiting on a FIFO, and only its first 64 KiB, so
// that an odd entry there never holds anyone up.
class UserFolders {
public:
    static QString folder(const QString& key, const QString& fallback);
};

} // namespace vimsel
