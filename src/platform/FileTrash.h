#pragma once

#include <QString>

#include <optional>

namespace vimsel::platform {

// The user's trash: files moved there can be restored by the user.
class FileTrash {
public:
    virtual ~FileTrash() = default;

    // Moves the file at `path` to the trash and gives the path it has
    // there; none when it could not (for example because the file is gone).
    virtual std::optional<QString> trashFile(const QString& path) = 0;
    // Moves a file that trashFile() put at `trashed` back to `path`, unless
    // something is at `path` now, and forgets its trash record.
    virtual bool restoreFile(const QString& trashed, const QString& path) = 0;

    bool moveToTrash(const QString& path) { return trashFile(path).has_value(); }
};

} // namespace vimsel::platform
