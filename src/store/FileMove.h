#pragma once

#include <QString>

namespace vimsel {

// Moves a file without ever replacing one: a name already taken at the
// destination fails the move. Across file systems the bytes are copied and
// synced to disk before the source is removed; a failed copy leaves the
// source as it was and nothing at the destination.
class FileMove {
public:
    // True when the file now lies at `to`; otherwise `error` (when given)
    // says why.
    static bool moveNoReplace(const QString& from, const QString& to, QString* error = nullptr);
};

} // namespace vimsel
