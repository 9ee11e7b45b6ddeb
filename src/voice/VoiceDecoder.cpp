#include "voice/VoiceDecoder.h"

#include "speech/AudioBuffer.h"
#include "speech/AudioConverter.h"

#include <mpg123.h>


namespace vimsel {

namespace {

bool libraryReady()
{
    // Needed only by library versions before 1.27; harmless after.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

AudioFormat pcmOut()
{
    AudioFormat f;
    f.sampleRate = VoiceDecoder::outputRate;
    f.channelCount = 1;
    f.sampleType = AudioFormat::SampleType::Int16;
    return f;
}

} // namespace

VoiceDecoder::VoiceDecoder()
{
    int error = MPG123_OK;
    if (!libraryReady() || !(m_handle = mpg123_new(nullptr, &error))) {
        m_failed = true;
        return;
    }
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate, as 32-bit float: the converter makes 24 kHz mono of it.
    mpg123_format_none(m_handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(m_handle) != MPG123_OK)
        m_failed = true;
}

VoiceDecoder::~VoiceDecoder()
{
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }
}

QByteArray VoiceDecoder::decode(const QByteArray& piece)
{
    if (!m_handle || m_failed || piece.isEmpty())
        return {};
    if (mpg123_feed(m_handle, reinterpret_cast<const unsigned char*>(piece.constData()), size_t(piece.size()))
        != MPG123_OK) {
        m_failed = true;
        return {};
    }
    drain();
    if (m_failed)
        return {};
    return std::exchange(m_pending, QByteArray());
}

QByteArray VoiceDecoder::finish()
{
    if (m_handle && !m_failed) {
        drain();
        if (!m_converter)
            m_failed = true;
    }
    if (m_failed)
        m_pending.clear();
    return std::exchange(m_pending, QByteArray());
}

// Decodes every whole frame fed so far.
void VoiceDecoder::drain()
{
    for (;;) {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int result = mpg123_decode_frame(m_handle, &frame, &audio, &bytes);
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            return;
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            if (m_converter || mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK
                || encoding != MPG123_ENC_FLOAT_32) {
                // A second format inside one line is not a voice answer.
                m_failed = true;
                return;
            }
            AudioFormat in;
            in.sampleRate = double(rate);
            in.channelCount = channels;
            in.sampleType = AudioFormat::SampleType::Float32;
            m_converter = AudioConverter::create(in, pcmOut());
            if (!m_converter) {
                m_failed = true;
                return;
            }
            continue;
        }
        if (result != MPG123_OK) {
            m_failed = true;
            return;
        }
        append(audio, bytes);
        if (m_failed)
            return;
    }
}

void VoiceDecoder::append(const unsigned char* audio, size_t bytes)
{
    if (!m_converter || bytes == 0)
        return;
    const AudioBuffer input = AudioBuffer::fromInterleaved(
        m_converter->inputFormat(), QByteArray::fromRawData(reinterpret_cast<const char*>(audio), qsizetype(bytes)));
    if (input.frameLength() == 0)
        return;
    const std::optional<AudioBuffer> output = convert(input, *m_converter);
    if (output)
        m_pending.append(output->planeBytes(0));
}

} // namespace vimsel
