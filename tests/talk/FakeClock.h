/*
 * Keeps a pretend time in seconds with two lists of waiters, suspended coroutines and delayed
 * callbacks, which advance() wakes as their moments come. The event loop runs between steps, so
 * woken code can queue its next wait before time moves again.
 */
#pragma once

#include "kit/Latch.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace vimsel::test {

// Time that moves only when the test says: sleeps and delayed work wait for
// advance(). Main thread.
class FakeClock {
public:
    // Even a sleep of 0 s suspends until the next step of advance().
    QCoro::Task<> sleep(double seconds)
    {
        auto latch = std::make_shared<Latch>();
        m_sleepers.push_back({m_now + seconds, latch});
        co_await latch->wait();
    }

    void after(double seconds, std::function<void()> work) { m_pending.push_back({m_now + seconds, std::move(work)}); }

    // Moves time on in small steps, so that chained waits see each moment.
    void advance(double seconds, double step = 0.01)
    {
        // advance(0.025) stops at 0.01, 0.02 and 0.025. The 1e-9 absorbs rounding from the
        // repeated additions.
        const double until = m_now + seconds;
        QCoreApplication::processEvents();
        while (m_now + 1e-9 < until) {
            m_now = std::min(until, m_now + step);
            runDue();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }

    double now() const { return m_now; }

private:
    void runDue()
    {
        // Entries leave the list before they are woken, since woken code may add new ones and move
        // the vector's storage. After an erase, `i` already names the next entry.
        for (size_t i = 0; i < m_sleepers.size();) {
            if (m_sleepers[i].due <= m_now + 1e-9) {
                auto latch = std::move(m_sleepers[i].latch);
                m_sleepers.erase(m_sleepers.begin() + long(i));
                latch->open();
            } else {
                ++i;
            }
        }
        for (size_t i = 0; i < m_pending.size();) {
            if (m_pending[i].due <= m_now + 1e-9) {
                auto work = std::move(m_pending[i].work);
                m_pending.erase(m_pending.begin() + long(i));
                work();
            } else {
                ++i;
            }
        }
    }

    struct Sleeper {
        double due;
        std::shared_ptr<Latch> latch;
    };
    struct Pending {
        double due;
        std::function<void()> work;
    };
    double m_now = 0;
    std::vector<Sleeper> m_sleepers;
    std::vector<Pending> m_pending;
};

} // namespace vimsel::test
