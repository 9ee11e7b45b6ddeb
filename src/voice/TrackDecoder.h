#pragma once

#include <QString>

#include <vector>

namespace vimsel {

// A whole music track as interleaved stereo 32-bit float at one rate.
struct DecodedTrack {
    std::vector<float> samples;
    int sampleRate = 0;

    qsizetype frames() const { return qsizetype(samples.size() / 2); }
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// Decodes the file (any format FFmpeg reads; also from the program's
// resources) once, whole, resampled to `sampleRate`. Empty with `error` set
// on failure.
DecodedTrack decodeTrack(const QString& path, int sampleRate, QString* error);

} // namespace vimsel
