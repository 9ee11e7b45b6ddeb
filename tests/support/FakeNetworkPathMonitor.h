#pragma once

#include "platform/NetworkPathMonitor.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace vimsel::test {

// A network path monitor whose paths the test sets. Counts how often it was
// started and given a handler; push() delivers a path on the caller's thread.
class FakeNetworkPathMonitor final : public platform::NetworkPathMonitor {
public:
    explicit FakeNetworkPathMonitor(platform::NetworkPath current = {})
        : m_current(current)
    {
    }

    platform::NetworkPath currentPath() override
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

    void setUpdateHandler(UpdateHandler handler) override
    {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
        ++handlersSet;
    }

    void start() override
    {
        ++starts;
        if (onStart)
            onStart(*this);
    }

    void setCurrent(const platform::NetworkPath& path)
    {
        std::lock_guard lock(m_mutex);
        m_current = path;
    }

    // Makes `path` current and reports it, as the system would on a change.
    void push(const platform::NetworkPath& path)
    {
        UpdateHandler handler;
        {
            std::lock_guard lock(m_mutex);
            m_current = path;
            handler = m_handler;
        }
        if (handler)
            handler(path);
    }

    std::atomic<int> starts{0};
    std::atomic<int> handlersSet{0};
    // Runs inside start(), after the count.
    std::function<void(FakeNetworkPathMonitor&)> onStart;

private:
    std::mutex m_mutex;
    platform::NetworkPath m_current;
    UpdateHandler m_handler;
};

} // namespace vimsel::test
