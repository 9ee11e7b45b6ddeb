/*
 * Turns a time into values: a track interpolates or steps between its key frames, and an animation
 * maps elapsed seconds to a place in its cycle and writes its running tracks' values into a pose.
 * nextChange() follows the same timing to tell how long a caller can wait before asking again.
 * Nothing here keeps state between calls, so times may be asked for in any order.
 */
#include "kit/mark/MarkAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vimsel {

namespace {

// An index without a key time falls back to even spacing: three values sit at 0, 0.5 and 1. A
// single value sits at 0, which avoids a division by zero.
double keyTime(const MarkTrack& track, qsizetype i)
{
    if (i < track.keyTimes.size())
        return track.keyTimes[i];
    const qsizetype n = track.values.size();
    return n > 1 ? double(i) / double(n - 1) : 0.0;
}

TimingCurve segmentCurve(const MarkTrack& track, qsizetype i)
{
    if (track.curves.isEmpty())
        return TimingCurve::linear();
    return track.curves[std::min(i, track.curves.size() - 1)];
}

} // namespace

std::pair<double, double> MarkTrack::valueAt(double fraction) const
{
    const qsizetype n = values.size();
    if (n == 0)
        return {0, 0};
    const double f = std::clamp(fraction, 0.0, 1.0);
    if (n == 1)
        return values.first();
    if (discrete) {
        qsizetype chosen = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (keyTime(*this, i) <= f)
                chosen = i;
        }
        return values[chosen];
    }
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double start = keyTime(*this, i);
        const double end = keyTime(*this, i + 1);
        // The last segment takes all that is left, so a fraction past the last key time is held at
        // that segment's end.
        if (f > end && i + 2 < n)
            continue;
        const double span = end - start;
        // Two equal key times make a jump: a segment without length counts as finished.
        const double s = span > 0 ? std::clamp((f - start) / span, 0.0, 1.0) : 1.0;
        const double eased = segmentCurve(*this, i).value(s);
        const auto& a = values[i];
        const auto& b = values[i + 1];
        return {a.first + (b.first - a.first) * eased, a.second + (b.second - a.second) * eased};
    }
    return values.last();
}

QList<double> MarkTrack::changePoints() const
{
    QList<double> points;
    // The step from the last value back to the first is not listed; nextChange() counts it as the
    // cycle's end.
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (values[i] != values[i - 1])
            points.append(keyTime(*this, i));
    }
    return points;
}

bool MarkAnimation::applyAt(double elapsed, MarkPose& pose) const
{
    if (duration <= 0)
        return false;
    double local = elapsed - begin;
    if (local < 0) {
        if (!fillBackwards)
            return false;
        local = 0;
    }
    if (repeats)
        local = std::fmod(local, duration);
    else if (local >= duration)
        return false;

    double groupFraction = local / duration;
    // The curve bends the time that the tracks share, so they stay in step with each other.
    if (curve)
        groupFraction = curve->value(groupFraction);
    const double groupLocal = groupFraction * duration;

    for (const MarkTrack& track : tracks) {
        const double length = track.duration > 0 ? track.duration : duration;
        if (groupLocal > length)
            continue; // this member has ended; the pose shows through
        const auto [a, b] = track.valueAt(groupLocal / length);
        pose[track.first] = a;
        if (track.second)
            pose[*track.second] = b;
    }
    return true;
}

double MarkAnimation::nextChange(double elapsed) const
{
    constexpr double never = std::numeric_limits<double>::infinity();
    if (duration <= 0)
        return never;
    double local = elapsed - begin;
    if (local < 0)
        return -local;
    if (!repeats && local >= duration)
        return never;

    const bool allDiscrete = std::all_of(tracks.cbegin(), tracks.cend(),
                                         [](const MarkTrack& t) { return t.discrete; });
    if (!allDiscrete)
        return 0;

    // With values 1, 0, 0 at 0, 0.5 and 1 of a repeating 1.06 s, 0.2 s in gives 0.33 (the change
    // at 0.53) and 0.6 s in gives 0.46 (the restart).
    const double inCycle = repeats ? std::fmod(local, duration) : local;
    double next = duration; // the cycle restarts, or the animation ends
    for (const MarkTrack& track : tracks) {
        const double length = track.duration > 0 ? track.duration : duration;
        for (double point : track.changePoints()) {
            const double at = point * length;
            if (at > inCycle)
                next = std::min(next, at);
        }
    }
    return next - inCycle;
}

} // namespace vimsel
