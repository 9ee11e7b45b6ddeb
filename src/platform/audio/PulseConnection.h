#pragma once

#include <chrono>
#include <functional>
#include <mutex>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace vimsel::platform {

// One connection to the PulseAudio server (also PipeWire's pulse server)
// named by the usual environment, kept for the object's life on a thread of
// its own: queries from any thread run over it, each within a deadline, and
// once watched the server's change events reach `events` on that thread.
// A lost server is connected again at the next query. Watching never waits
// for the server: its connection and subscription go on on that thread.
class PulseConnection {
public:
    static constexpr std::chrono::seconds deadline{2};
    using Events = std::function<void(unsigned int facility, unsigned int kind)>;

    // `mask` the events to subscribe to (pa_subscription_mask_t).
    PulseConnection(unsigned int mask, Events events);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Starts one operation on the context and waits until it is done; false
    // when the server cannot be reached or the deadline passed (the
    // operation is then cancelled: its callback no longer runs).
    bool run(const std::function<pa_operation*(pa_context*)>& start);
    // Starts connecting, if not yet, and subscribes once connected, without
    // waiting for the server: events reach `events` from then on, and a
    // query run after this sees the subscription in place. False only when
    // the connection's thread cannot start.
    bool watch();

private:
    bool makeLoop();
    // Under the loop's lock: a context that is connecting or connected.
    bool connect();
    bool ready(std::chrono::steady_clock::time_point until);
    // Waits for the operation (under the loop's lock); cancels it past `until`.
    bool finish(pa_operation* op, std::chrono::steady_clock::time_point until);
    // Under the loop's lock, on a connected context; answered in order
    // before any later operation.
    void subscribe();
    void waitUntil(std::chrono::steady_clock::time_point until);

    unsigned int m_mask;
    Events m_events;
    std::mutex m_startLock; // guards making the loop
    pa_threaded_mainloop* m_loop = nullptr;
    // Under the loop's lock.
    pa_context* m_context = nullptr;
    bool m_watching = false;
};

} // namespace vimsel::platform
