#pragma once

#include <QString>

namespace vimsel {

// Split at every white-space character (line breaks included), empty pieces
// dropped, the rest joined with one blank.
QString collapseWhitespace(const QString& text);

} // namespace vimsel
