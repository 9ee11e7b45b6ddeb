/*
 * Runs libpulse on a threaded main loop that the first run() or watch() creates. Callers take the
 * loop's lock and sleep in waitUntil(), which gives the lock up meanwhile; state callbacks on the
 * loop's thread signal it, and the sleeper checks the state again. A query passes through
 * makeLoop(), ready() and finish(), all against one deadline.
 */
#include "platform/audio/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace vimsel::platform {

namespace {

void signalLoop(void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

} // namespace

PulseConnection::PulseConnection(unsigned int mask, Events events)
    : m_mask(mask)
    , m_events(std::move(events))
{
}

// Stopping comes first and without the loop's lock, since it joins the thread; from then on no
// callback runs in parallel. Disconnecting still calls the state callback, which signals the loop,
// so the loop is freed last.
PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_free(m_loop);
}

bool PulseConnection::makeLoop()
{
    std::lock_guard guard(m_startLock);
    if (m_loop)
        return true;
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    if (!loop)
        return false;
    pa_threaded_mainloop_set_name(loop, "sound server");
    if (pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        return false;
    }
    // Set only once the thread runs, so a failed start leaves it null and the next call tries
    // again.
    m_loop = loop;
    return true;
}

void PulseConnection::waitUntil(std::chrono::steady_clock::time_point until)
{
    // A time event wakes the wait at the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    // Time events use wall-clock time, so the time left is added to the current time: 300 ms left
    // sets the event 300000 microseconds ahead.
    timeval at{};
    pa_gettimeofday(&at);
    pa_timeval_add(&at, pa_usec_t(left.count()));
    pa_time_event* wake = api->time_new(
        api, &at, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* loop) { signalLoop(loop); }, m_loop);
    pa_threaded_mainloop_wait(m_loop);
    if (wake)
        api->time_free(wake);
}

bool PulseConnection::connect()
{
    if (m_context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_context)
        return true;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Vimsel");
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context,
        [](pa_context* context, void* data) {
            auto* self = static_cast<PulseConnection*>(data);
            // Subscribing before the signal sends the subscription ahead of the query that a
            // waiting run() starts. It also repeats it after a reconnection, as a new context has
            // none.
            if (self->m_watching && pa_context_get_state(context) == PA_CONTEXT_READY)
                self->subscribe();
            signalLoop(self->m_loop);
        },
        this);
    return pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool PulseConnection::ready(std::chrono::steady_clock::time_point until)
{
    if (!connect())
        return false;
    while (true) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || std::chrono::steady_clock::now() >= until)
            return false;
        waitUntil(until);
    }
}

bool PulseConnection::finish(pa_operation* op, std::chrono::steady_clock::time_point until)
{
    if (!op)
        return false;
    pa_operation_set_state_callback(
        op, [](pa_operation*, void* loop) { signalLoop(loop); }, m_loop);
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && std::chrono::steady_clock::now() < until)
        waitUntil(until);
    // The state is read again after the loop, so an operation that finished right at the deadline
    // still counts. One still running is cancelled because its callback may write to locals of the
    // caller that are gone after the return.
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    if (!done)
        pa_operation_cancel(op);
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
    return done;
}

void PulseConnection::subscribe()
{
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context*, pa_subscription_event_type_t type, uint32_t, void* data) {
            const auto* self = static_cast<PulseConnection*>(data);
            if (self->m_events)
                self->m_events(type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK, type & PA_SUBSCRIPTION_EVENT_TYPE_MASK);
        },
        this);
    if (pa_operation* op = pa_context_subscribe(m_context, pa_subscription_mask_t(m_mask), nullptr, nullptr))
        pa_operation_unref(op);
}

bool PulseConnection::watch()
{
    if (!makeLoop())
        return false;
    pa_threaded_mainloop_lock(m_loop);
    const bool fresh = !m_watching;
    // Set before connect(), so the state callback finds it when the context becomes ready.
    m_watching = true;
    // A connecting context subscribes once it is ready; a failed one is
    // connected again at the next query.
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY) {
        if (fresh)
            subscribe();
    } else {
        connect();
    }
    pa_threaded_mainloop_unlock(m_loop);
    return true;
}

bool PulseConnection::run(const std::function<pa_operation*(pa_context*)>& start)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    if (!makeLoop())
        return false;
    pa_threaded_mainloop_lock(m_loop);
    // Connecting and the operation share the 2 s: after 1.5 s of connecting the operation has 0.5
    // s left. True means the server answered, not that it granted the request.
    const bool done = ready(until) && finish(start(m_context), until);
    pa_threaded_mainloop_unlock(m_loop);
    return done;
}

} // namespace vimsel::platform
