#include "library/page/LessonScrubber.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

int LessonScrubber::span(int count)
{
    return std::max(count - 1, 1);
}

double LessonScrubber::progress(double width, int count, int step)
{
    const int k = span(count);
    return std::max(0.0, width * std::min(k, step) / k);
}

double LessonScrubber::knobX(double width, int count, int step)
{
    return progress(width, count, step) - knobSize / 2;
}

QList<double> LessonScrubber::ticks(double width, int count)
{
    const int k = span(count);
    QList<double> out;
    for (int i = 0; i < std::max(count, 1); ++i)
        out.append(std::min(width - tickWidth, std::max(0.0, width * i / k - 1)));
    return out;
}

std::optional<int> LessonScrubber::stepAt(double x, double width, int count)
{
    if (count < 2)
        return std::nullopt;
    const long chosen = std::lround(x / std::max(width, 1.0) * span(count));
    return int(std::clamp<long>(chosen, 0, count - 1));
}

int LessonScrubber::increment(int step, int count)
{
    return std::max(0, std::min(count - 1, step + 1));
}

int LessonScrubber::decrement(int step)
{
    return std::max(0, step - 1);
}

} // namespace vimsel
