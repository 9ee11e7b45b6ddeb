#pragma once

#include <QByteArray>

#include <memory>

struct mpg123_handle_struct;

namespace vimsel {

class AudioConverter;

// Turns an MP3 byte stream, fed in pieces of any size, into 16-bit signed
// mono PCM at 24,000 Hz. Once failed it stays failed and gives nothing.
// Main thread (one stream per decoder).
class VoiceDecoder {
public:
    static constexpr int outputRate = 24000;

    VoiceDecoder();
    ~VoiceDecoder();
    VoiceDecoder(const VoiceDecoder&) = delete;
    VoiceDecoder& operator=(const VoiceDecoder&) = delete;

    // The PCM this piece completes.
    QByteArray decode(const QByteArray& piece);
    // The end of the stream: the rest of the PCM. A stream in which no MP3
    // frame was found fails here.
    QByteArray finish();

    bool isFailed() const { return m_failed; }
    // The first frame's format was found.
    bool isReady() const { return m_converter != nullptr; }

private:
    void drain();
    void append(const unsigned char* audio, size_t bytes);

    mpg123_handle_struct* m_handle = nullptr;
    std::unique_ptr<AudioConverter> m_converter;
    QByteArray m_pending;
    bool m_failed = false;
};

} // namespace vimsel
