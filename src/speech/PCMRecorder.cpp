/*
 * Gathers sample bytes in one array under a mutex and puts a WAV header in front of a snapshot of
 * them on request.
 */
#include "speech/PCMRecorder.h"

#include "speech/AudioBuffer.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vimsel {

const AudioFormat& PCMRecorder::format()
{
    return AudioFormat::recording();
}

void PCMRecorder::append(const AudioBuffer& buffer)
{
    if (buffer.isNull() || buffer.format().sampleType != AudioFormat::SampleType::Int16
        || buffer.frameLength() == 0)
        return;
    // Reads two bytes a frame from the first plane, so the buffer must hold one channel. The copy
    // is made before locking, to keep the lock short.
    const QByteArray bytes(buffer.planeData(0), buffer.frameLength() * 2);
    std::lock_guard guard(m_lock);
    m_samples.append(bytes);
}

void PCMRecorder::appendSamples(const QByteArray& littleEndianSamples)
{
    std::lock_guard guard(m_lock);
    m_samples.append(littleEndianSamples);
}

qsizetype PCMRecorder::sampleBytes() const
{
    std::lock_guard guard(m_lock);
    return m_samples.size();
}

QByteArray PCMRecorder::finish() const
{
    QByteArray samples;
    {
        std::lock_guard guard(m_lock);
        // QByteArray shares its data, so this copy is cheap; a later append detaches and leaves
        // the snapshot unchanged.
        samples = m_samples;
    }
    return wavFile(samples);
}

QByteArray PCMRecorder::wavFile(const QByteArray& samples)
{
    // Past 4 GiB the size fields saturate; the samples are still all there.
    const auto dataSize = uint32_t(std::min<qint64>(samples.size(), std::numeric_limits<uint32_t>::max() - 36));
    QByteArray wav;
    wav.reserve(44 + samples.size());
    auto put32 = [&wav](uint32_t value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 4);
    };
    auto put16 = [&wav](uint16_t value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF", 4);
    // Counts all that follows this field: 36 header bytes plus the samples. One second of audio
    // gives 32036 here and 32000 in the data field.
    put32(dataSize + 36);
    wav.append("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, 16000 Hz, 32000 bytes a second, 2 bytes a
    // frame, 16 bits a sample.
    put32(16);
    put16(1);
    put16(1);
    put32(16000);
    put32(32000);
    put16(2);
    put16(16);
    wav.append("data", 4);
    put32(dataSize);
    wav.append(samples);
    return wav;
}

} // namespace vimsel
