#pragma once

#include "platform/ProcessList.h"

#include <mutex>

namespace vimsel::test {

// The processes the test lists. Any thread.
class FakeProcessList final : public platform::ProcessList {
public:
    void set(std::vector<Process> processes)
    {
        std::lock_guard lock(m_mutex);
        m_processes = std::move(processes);
    }
    std::vector<Process> processes() override
    {
        std::lock_guard lock(m_mutex);
        return m_processes;
    }

private:
    std::mutex m_mutex;
    std::vector<Process> m_processes;
};

} // namespace vimsel::test
