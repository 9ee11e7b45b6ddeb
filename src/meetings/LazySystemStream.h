#pragma once

#include "speech/MeetingTranscriptStream.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vimsel {

class AudioBuffer;

// The call side's stream, made when the first call audio arrives; until
// then there is none. Its mute is copied into the stream at each buffer.
class LazySystemStream {
public:
    using Make = std::function<std::unique_ptr<MeetingTranscriptStream>()>;

    explicit LazySystemStream(Make make) : m_make(std::move(make)) {}

    void setMuted(bool muted)
    {
        std::lock_guard lock(m_lock);
        m_muted = muted;
    }
    // On the call audio's thread.
    void append(const AudioBuffer& buffer);
    // The stream, taken out: none when no audio ever came.
    std::unique_ptr<MeetingTranscriptStream> take()
    {
        std::lock_guard lock(m_lock);
        m_taken = true;
        return std::move(m_stream);
    }

private:
    Make m_make;
    std::mutex m_lock;
    std::unique_ptr<MeetingTranscriptStream> m_stream;
    bool m_muted = false;
    bool m_taken = false;
};

} // namespace vimsel
