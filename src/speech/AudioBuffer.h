#pragma once

#include "speech/AudioFormat.h"

#include <QByteArray>

#include <vector>

namespace vimsel {

// A block of PCM frames in one format: one plane for interleaved audio, one
// plane per channel otherwise. Copies share their bytes until written to.
class AudioBuffer {
public:
    AudioBuffer() = default;
    // `capacity` zeroed frames, all of them in use.
    AudioBuffer(const AudioFormat& format, qsizetype capacity);
    // Interleaved bytes as they come from a sound server; a trailing partial
    // frame is dropped.
    static AudioBuffer fromInterleaved(const AudioFormat& format, const QByteArray& bytes);

    bool isNull() const { return !m_format.isValid(); }
    const AudioFormat& format() const { return m_format; }
    qsizetype frameCapacity() const { return m_capacity; }
    qsizetype frameLength() const { return m_length; }
    // Clamped to 0...capacity.
    void setFrameLength(qsizetype frames);
    double duration() const;

    int planeCount() const { return int(m_planes.size()); }
    // Bytes of the frames in use of one plane.
    QByteArray planeBytes(int plane) const;
    const char* planeData(int plane) const { return m_planes[size_t(plane)].constData(); }
    char* mutablePlaneData(int plane) { return m_planes[size_t(plane)].data(); }

    template <class T>
    const T* samples(int plane) const
    {
        return reinterpret_cast<const T*>(planeData(plane));
    }
    template <class T>
    T* mutableSamples(int plane)
    {
        return reinterpret_cast<T*>(mutablePlaneData(plane));
    }

private:
    AudioFormat m_format;
    qsizetype m_capacity = 0;
    qsizetype m_length = 0;
    std::vector<QByteArray> m_planes;
};

// Multiplies every sample by `gain`, in place, limited to full scale: floats
// to -1...1, integers to their range. A gain of exactly 1 changes nothing.
void applyGain(AudioBuffer& buffer, float gain);

} // namespace vimsel
