/*
 * Holds a connection whose main loop runs on the calling thread, only inside iterate(). The
 * deadline is set once in the constructor, so connecting and all later waits draw on the same
 * time; once it has passed, wait() cancels an operation that is still running.
 */
#include "platform/audio/PulseSession.h"

#include <pulse/pulseaudio.h>

namespace vimsel::platform {

PulseSession::PulseSession()
{
    m_loop = pa_mainloop_new();
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Vimsel");
    m_deadline = std::chrono::steady_clock::now() + deadline;
    if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return;
    while (true) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) {
            m_ready = true;
            return;
        }
        if (!PA_CONTEXT_IS_GOOD(state) || !iterate())
            return;
    }
}

PulseSession::~PulseSession()
{
    // The context uses the loop's API, so it is let go before the loop is freed.
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_mainloop_free(m_loop);
}

bool PulseSession::wait(pa_operation* operation)
{
    if (!operation)
        return false;
    bool done = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (!iterate()) {
            pa_operation_cancel(operation);
            done = false;
            break;
        }
    }
    pa_operation_unref(operation);
    return done;
}

bool PulseSession::iterate()
{
    const auto left = m_deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return false;
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    // The poll sleeps at most for the time left, 300000 microseconds at 300 ms, so a silent server
    // does not hold the caller much past the deadline.
    if (pa_mainloop_prepare(m_loop, int(usec)) < 0 || pa_mainloop_poll(m_loop) < 0
        || pa_mainloop_dispatch(m_loop) < 0)
        return false;
    return true;
}

} // namespace vimsel::platform
