/*
 * Turns word and character counts into display and waiting times in seconds.
 */
#include "talk/SpokenTiming.h"

#include <QStringList>

#include <algorithm>

namespace vimsel::spokenTiming {

int wordCount(const QString& text)
{
    return int(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

double quietWait(int words)
{
    // Ten words give 4.4 s; five or fewer get the 3 s floor.
    return std::min(std::max(words * 0.34 + 1, 3.0), 12.0);
}

double spokenWaitLimit(int words)
{
    return words * 0.6 + 4;
}

double revealLimit(int words)
{
    return words * 0.6 + 6;
}

RevealPlan revealPlan(int words, int characters)
{
    const double total = std::clamp(words * 0.3 + 0.5, 2.0, 10.0);
    // At least one step, so step() never divides by zero: 2 characters give 1, 10 give 3.
    return {total, characters >= 3 ? characters / 3 : 1};
}

} // namespace vimsel::spokenTiming
