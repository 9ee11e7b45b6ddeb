#pragma once

#include "platform/FileTrash.h"

namespace vimsel::platform {

// The freedesktop.org trash of the desktop (~/.local/share/Trash, or the
// trash folder of the file's own volume).
class XdgFileTrash final : public FileTrash {
public:
    std::optional<QString> trashFile(const QString& path) override;
    bool restoreFile(const QString& trashed, const QString& path) override;
};

} // namespace vimsel::platform
