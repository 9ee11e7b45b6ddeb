#pragma once

#include <QString>

namespace vimsel {

// `text` without line breaks (LF, VT, FF, CR, NEL, LS, PS) at either end.
QString trimmedLineBreaks(const QString& text);
// `text` without spaces and tabs (white space other than line breaks) at
// either end.
QString trimmedSpaces(const QString& text);
// `text` without any of `characters` at either end.
QString trimmedCharacters(const QString& text, const QString& characters);

} // namespace vimsel
