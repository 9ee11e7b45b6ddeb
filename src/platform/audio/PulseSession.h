#pragma once

#include <chrono>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace vimsel::platform {

// One blocking conversation with the PulseAudio server named by the usual
// environment: connect, run operations until they finish, all within a
// deadline.
class PulseSession {
public:
    static constexpr std::chrono::seconds deadline{2};

    PulseSession();
    ~PulseSession();
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    bool ready() const { return m_ready; }
    pa_context* context() { return m_context; }

    // Runs the loop until the operation is done; false past the deadline.
    bool wait(pa_operation* operation);

private:
    bool iterate();

    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_ready = false;
};

} // namespace vimsel::platform
