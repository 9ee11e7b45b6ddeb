#pragma once

#include "platform/FileTrash.h"

namespace vimsel::platform {

// The freedesktop.org trash of the desktop (~/.local/share/Trash, or the
// trash folder of the file's own volume).
class XdgFileTrash final : public FileTrash {
public:
    bool moveToTrash(const QString& path) override;
};

} // namespace vimsel::platform
