#pragma once

#include <QString>

class QClipboard;

namespace vimsel {

// Puts a file itself on the clipboard, so that a file manager or a chat
// window pastes the file rather than its path.
namespace FileClipboard {

void copy(QClipboard& clipboard, const QString& path);

} // namespace FileClipboard

} // namespace vimsel
