#pragma once

#include "platform/AudioDeviceService.h"

#include <QList>

#include <functional>

namespace vimsel {

// Watches the sound server's inputs while it lives: the handler runs on the
// main thread after each change of a registered property, and never after
// the token is gone.
class InputWatchToken {
public:
    using Watched = platform::AudioDeviceService::Watched;

    explicit InputWatchToken(std::function<void()> handler);
    ~InputWatchToken();
    InputWatchToken(const InputWatchToken&) = delete;
    InputWatchToken& operator=(const InputWatchToken&) = delete;

    // A watch that cannot be set up is skipped.
    void registerProperty(Watched what);
    int registrationCount() const { return int(m_registrations.size()); }

private:
    platform::AudioDeviceService* m_service;
    std::function<void()> m_handler;
    QList<int> m_registrations;
};

} // namespace vimsel
