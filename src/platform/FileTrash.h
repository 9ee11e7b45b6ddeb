#pragma once

#include <QString>

namespace vimsel::platform {

// The user's trash: files moved there can be restored by the user.
class FileTrash {
public:
    virtual ~FileTrash() = default;

    // Moves the file at `path` to the trash; false when it could not
    // (for example because the file is gone).
    virtual bool moveToTrash(const QString& path) = 0;
};

} // namespace vimsel::platform
