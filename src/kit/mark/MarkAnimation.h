#pragma once

#include "kit/mark/MarkPose.h"
#include "kit/mark/TimingCurve.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vimsel {

// One animated value (or a pair of values moving together, such as a scale
// in x and y) through key frames.
struct MarkTrack {
    MarkProperty first = MarkProperty::RingOpacity;
    std::optional<MarkProperty> second;
    QList<std::pair<double, double>> values; // (first, second) per key frame
    QList<double> keyTimes;                  // fractions 0…1; empty: evenly spaced
    QList<TimingCurve> curves;               // one per segment; empty: linear
    bool discrete = false;                   // hold each value until the next key time
    double duration = 0;                     // 0: the animation's duration

    // The value pair at a fraction 0…1 of the track.
    std::pair<double, double> valueAt(double fraction) const;
    // The fractions at which a discrete track changes value.
    QList<double> changePoints() const;
};

// A keyframe animation or a group of tracks under one key, timed from the
// moment its state was applied.
struct MarkAnimation {
    QString key;
    QList<MarkTrack> tracks;
    double duration = 0;
    bool repeats = false;     // forever
    double begin = 0;          // seconds after the state was applied
    bool fillBackwards = false;  // hold the first frame until it begins
    std::optional<TimingCurve> curve; // applied to the whole group's time

    // Writes the values this animation gives at `elapsed` seconds after the
    // state was applied; false (nothing written) while it has no effect.
    bool applyAt(double elapsed, MarkPose& pose) const;
    // Seconds from `elapsed` until the animation next changes a value; 0 when
    // it moves continuously now, infinity when it never will again.
    double nextChange(double elapsed) const;
};

} // namespace vimsel
