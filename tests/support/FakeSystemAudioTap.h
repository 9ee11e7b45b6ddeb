#pragma once

#include "platform/SystemAudioTap.h"

#include <mutex>

namespace vimsel::test {

// A tap the test plays: start() answers `failure` (or runs), play() hands
// a buffer to the handler as the tap's thread would.
class FakeSystemAudioTap final : public platform::SystemAudioTap {
public:
    std::optional<Failure> start(Handler handler) override
    {
        ++starts;
        if (failure)
            return failure;
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
        return std::nullopt;
    }
    void stop() override
    {
        ++stops;
        std::lock_guard lock(m_mutex);
        m_handler = nullptr;
    }
    bool isRunning() const
    {
        std::lock_guard lock(m_mutex);
        return bool(m_handler);
    }
    // Interleaved float samples at the format; nothing while stopped.
    void play(const QByteArray& samples, const Format& format)
    {
        std::lock_guard lock(m_mutex);
        if (m_handler)
            m_handler(samples, format);
    }

    std::optional<Failure> failure;
    int starts = 0;
    int stops = 0;

private:
    mutable std::mutex m_mutex;
    Handler m_handler;
};

} // namespace vimsel::test
