#pragma once

#include "speech/AudioFormat.h"

#include <QByteArray>

#include <mutex>

namespace vimsel {

class AudioBuffer;

// Collects 16 kHz mono 16-bit samples and hands them out as a WAV file in
// memory. Appending (audio thread) and finishing (owner) may run at once.
class PCMRecorder {
public:
    // The recording format, AudioFormat::recording().
    static const AudioFormat& format();

    // Takes buffers of 16-bit samples; others, and empty ones, are ignored.
    void append(const AudioBuffer& buffer);
    void appendSamples(const QByteArray& littleEndianSamples);
    // The WAV file (44-byte header, then the samples) of everything appended
    // so far; the samples stay.
    QByteArray finish() const;
    qsizetype sampleBytes() const;

    static QByteArray wavFile(const QByteArray& samples);

private:
    mutable std::mutex m_lock;
    QByteArray m_samples;
};

} // namespace vimsel
