#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace vimsel::bench {

// The median of `values`; 0 when there are none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median wall time of `runs` calls of `work`, in milliseconds.
template <typename Work>
double medianMs(Work work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace vimsel::bench
