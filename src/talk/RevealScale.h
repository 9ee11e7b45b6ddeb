#pragma once

#include <QString>

namespace vimsel {

// Characters of the caption to show when the voice has reached `position`
// characters of the spoken string: the same share of the caption, rounded
// half away from zero; the whole caption for an empty spoken string.
int scaledReveal(int position, int spokenLength, int captionLength);

} // namespace vimsel
