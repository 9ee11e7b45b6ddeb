#pragma once

#include <QString>

namespace vimsel::platform {

// A quick look at a file in the desktop's previewer. Only a regular file
// (not reached through a link) is handed on; without a previewer nothing
// happens.
class FilePreview {
public:
    virtual ~FilePreview() = default;
    // `window` is the asking window's native id, 0 for none.
    virtual void show(const QString& path, quint64 window) = 0;
};

} // namespace vimsel::platform
