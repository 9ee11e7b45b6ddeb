#include "meetings/LazySystemStream.h"

namespace vimsel {

void LazySystemStream::append(const AudioBuffer& buffer)
{
    MeetingTranscriptStream* stream = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (m_taken)
            return;
        if (!m_stream)
            m_stream = m_make ? m_make() : nullptr;
        if (!m_stream)
            return;
        m_stream->setMuted(m_muted);
        stream = m_stream.get();
    }
    // The stream locks for itself; it is only taken out under this holder's
    // lock once the tap has stopped delivering.
    stream->append(buffer);
}

} // namespace vimsel
