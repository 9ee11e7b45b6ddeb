#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class QJSEngine;

namespace vimsel {

// Stops the engine's running script when it passes its time limit or the
// process's resident memory passes the budget. One thread; arming and
// disarming take its lock, so an interrupt never outlives its evaluation.
class SketchWatchdog {
public:
    static constexpr std::int64_t memoryBudget = 512LL * 1024 * 1024;

    explicit SketchWatchdog(QJSEngine& engine);
    ~SketchWatchdog();
    SketchWatchdog(const SketchWatchdog&) = delete;
    SketchWatchdog& operator=(const SketchWatchdog&) = delete;

    void arm(std::chrono::nanoseconds limit);
    struct Outcome {
        // The watchdog stopped the work.
        bool stopped = false;
        bool forMemory = false;
    };
    Outcome disarm();
    // Resident memory above the budget now.
    bool overBudget() const;

private:
    void watch();

    QJSEngine& m_engine;
    int m_statm = -1;
    long m_pageSize = 4096;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_armed = false;
    bool m_idle = false;
    bool m_quit = false;
    std::chrono::steady_clock::time_point m_lastWork;
    std::uint64_t m_generation = 0;
    std::chrono::steady_clock::time_point m_deadline;
    Outcome m_outcome;
    std::thread m_thread;
};

} // namespace vimsel
