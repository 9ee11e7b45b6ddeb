#pragma once

#include <QtGlobal>

#include <functional>

namespace vimsel {

// The time and the timed work of the hotkey monitor, on the main thread.
// Times are seconds on the same steady clock as the events' own times.
class HotkeyClock {
public:
    virtual ~HotkeyClock() = default;
    virtual double now() const = 0;
    // Runs `work` once after `seconds`; the id cancels it. Ids are never 0.
    virtual quint64 schedule(double seconds, std::function<void()> work) = 0;
    virtual void cancel(quint64 id) = 0;
};

} // namespace vimsel
