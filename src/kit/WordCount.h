#pragma once

#include <QString>

namespace vimsel {

// The runs of characters that are not white space; 0 for a text of only
// white space.
qsizetype wordCount(const QString& text);

} // namespace vimsel
