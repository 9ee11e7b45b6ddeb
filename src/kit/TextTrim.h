#pragma once

#include <QString>

namespace vimsel {

// `text` without line breaks (LF, VT, FF, CR, NEL, LS, PS) at either end.
QString trimmedLineBreaks(const QString& text);
// `text` without spaces and tabs (white space other than line breaks) at
// either end.
QString trimmedSpaces(const QString& text);

} // namespace vimsel
