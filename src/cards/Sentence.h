#pragma once

#include <QString>

namespace vimsel {

// `text` trimmed, its first character upper-cased, ending in "." unless it
// ends in "." or "?"; a blank text gives "".
QString asSentence(const QString& text);

} // namespace vimsel
