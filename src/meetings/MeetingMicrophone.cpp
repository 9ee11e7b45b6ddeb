#include "meetings/MeetingMicrophone.h"

#include "speech/TranscriberError.h"

namespace vimsel {

EngineMicrophone::~EngineMicrophone()
{
    stop();
}

QCoro::Task<AudioFormat> EngineMicrophone::open(QString deviceUID)
{
    // Named: g++ 12 may destroy temporaries of a co_await expression twice.
    QCoro::Task<MicrophoneEngine::Opened> opening = MicrophoneEngine::openDevice(deviceUID, 4.0);
    MicrophoneEngine::Opened opened = co_await std::move(opening);
    m_opened = opened;
    co_return std::move(opened.format);
}

QCoro::Task<void> EngineMicrophone::start(MicrophoneInput::TapBlock tap)
{
    if (!m_opened)
        throw TranscriberError::noMicrophone();
    QCoro::Task<void> starting = MicrophoneEngine::start(*m_opened, bufferFrames, std::move(tap));
    co_await std::move(starting);
}

void EngineMicrophone::stop()
{
    if (m_opened && m_opened->engine)
        m_opened->engine->removeTapAndStop();
    m_opened.reset();
}

} // namespace vimsel
