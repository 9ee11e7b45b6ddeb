/*
 * Registers one handler for several properties and gives every stored id back on destruction.
 */
#include "speech/InputWatchToken.h"

#include "speech/AudioDevice.h"

namespace vimsel {

InputWatchToken::InputWatchToken(std::function<void()> handler)
    : m_service(AudioDevice::service())
    , m_handler(std::move(handler))
{
}

InputWatchToken::~InputWatchToken()
{
    for (int id : m_registrations)
        m_service->removeWatch(id);
}

void InputWatchToken::registerProperty(Watched what)
{
    if (!m_service)
        return;
    const int id = m_service->addWatch(what, m_handler);
    // An id of 0 marks a watch that was not set up, so there is nothing to remove later.
    if (id != 0)
        m_registrations.append(id);
}

} // namespace vimsel
