#pragma once

#include "ResultLine.h"

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

namespace vimsel::bench {

// The median of `values`; 0 when there are none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median wall time of `runs` calls of `work` (one in the check), in
// milliseconds.
template <typename Work>
double medianMs(Work work, int runs)
{
    runs = runCount(runs);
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

// The median wall times of `runs` calls of `ours` and of `floor` taken in
// turn (one of each in the check), in milliseconds, so that a busy machine
// weighs on both alike.
template <typename Ours, typename Floor>
std::pair<double, double> medianMsInTurn(Ours ours, Floor floor, int runs)
{
    runs = runCount(runs);
    std::vector<double> times[2];
    for (int i = 0; i < runs; ++i) {
        times[0].push_back(medianMs(ours, 1));
        times[1].push_back(medianMs(floor, 1));
    }
    return {median(times[0]), median(times[1])};
}

// The median CPU time of the calling thread over `runs` calls of `work`
// (one in the check), in milliseconds: what the work costs, whatever else
// the machine runs.
template <typename Work>
double medianCpuMs(Work work, int runs)
{
    runs = runCount(runs);
    const auto cpuNow = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuNow();
        work();
        times.push_back(cpuNow() - start);
    }
    return median(times);
}

} // namespace vimsel::bench
