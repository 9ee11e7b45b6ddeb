/*
 * Computes display text and bar heights from the arguments alone, measuring text through Graphemes
 * rather than by QString length.
 */
#include "onboarding/BubbleText.h"

#include "kit/Graphemes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vimsel {

QString BubbleText::shown(const QString& text, int revealed)
{
    return Graphemes::left(text, std::max(0, revealed));
}

bool BubbleText::typing(const QString& text, int revealed)
{
    return revealed < Graphemes::count(text);
}

QString BubbleText::heard(const QString& words)
{
    return words.isEmpty() ? QStringLiteral("…") : Graphemes::right(words, heardTail);
}

double BubbleText::barHeight(int i, double seconds, bool still)
{
    static constexpr std::array<double, barCount> base{6, 14, 18, 10, 16, 7, 12};
    if (i < 0 || i >= barCount)
        return 0;
    // The sine moves the factor between 0.4 and 1.0, so a base of 10 swings between 4 and 10.
    return still ? base[size_t(i)] : base[size_t(i)] * (0.7 + 0.3 * std::sin(6 * seconds + 0.9 * i));
}

} // namespace vimsel
