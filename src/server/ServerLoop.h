#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vimsel {

// The local server's own thread: one epoll loop over the listener and
// every connection, their timers, and the work other threads hand over.
// Each connection costs one watch and no wake-up of its own, however many
// are open. Everything but post() and invoke() is for the loop's thread.
class ServerLoop {
public:
    using Events = std::uint32_t;
    using Watcher = std::function<void(Events events)>;
    using Clock = std::chrono::steady_clock;

    ServerLoop();
    // Stops the loop; work still handed over is dropped.
    ~ServerLoop();
    ServerLoop(const ServerLoop&) = delete;
    ServerLoop& operator=(const ServerLoop&) = delete;

    // Starts the thread, named `name` (at most 15 bytes, as Linux keeps
    // them); false when the loop could not be made.
    bool start(const char* name);
    bool isLoopThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // Any thread: runs `work` on the loop's thread, in the order handed over.
    void post(std::function<void()> work);
    // Any thread but the loop's: runs `work` there and waits for it.
    void invoke(const std::function<void()>& work);

    // `watcher` gets the epoll events of `fd` (level-triggered).
    void watch(int fd, Events events, Watcher watcher);
    void change(int fd, Events events);
    // Before the descriptor is closed.
    void unwatch(int fd);
    // Right before the descriptor is closed, which ends its watch in the
    // kernel: its events are no longer passed on.
    void forget(int fd);

    // Runs `work` once `seconds` have passed; an id for cancel().
    quint64 after(double seconds, std::function<void()> work);
    void cancel(quint64 timer);
    // Runs `work` when the events at hand are done (deleting what is
    // still on the stack meanwhile).
    void later(std::function<void()> work);

private:
    struct Watch {
        int fd = -1;
        Watcher watcher;
    };
    using TimerKey = std::pair<Clock::time_point, quint64>;

    void run();
    int waitMs() const;
    void runPosted();
    void runTimers();

    int m_epoll = -1;
    int m_wake = -1;
    std::thread m_thread;
    bool m_stopping = false;

    std::mutex m_mutex;
    std::vector<std::function<void()>> m_posted;
    bool m_quit = false;

    quint64 m_nextToken = 1;
    std::unordered_map<quint64, Watch> m_watches;
    std::unordered_map<int, quint64> m_tokenOf;
    std::map<TimerKey, std::function<void()>> m_timers;
    std::unordered_map<quint64, Clock::time_point> m_timerAt;
    std::vector<std::function<void()>> m_later;
};

} // namespace vimsel
