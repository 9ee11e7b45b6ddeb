/*
 * Converts a position in one string to the same share of another: 5 of 10 spoken with a caption of
 * 25 gives 12.5, shown as 13.
 */
#include "talk/RevealScale.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

int scaledReveal(int position, int spokenLength, int captionLength)
{
    if (spokenLength <= 0)
        return captionLength;
    const double share = double(position) / double(spokenLength) * double(captionLength);
    // Positions outside the spoken string are held to the caption's ends; captionLength mustn't be
    // negative.
    return std::clamp(int(std::lround(share)), 0, captionLength);
}

} // namespace vimsel
