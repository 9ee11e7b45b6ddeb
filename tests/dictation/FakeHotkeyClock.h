#pragma once

#include "dictation/HotkeyClock.h"

#include <map>

namespace vimsel::test {

// A clock that moves only when told; due work runs in time order as it
// passes.
class FakeHotkeyClock final : public HotkeyClock {
public:
    double now() const override { return m_now; }

    quint64 schedule(double seconds, std::function<void()> work) override
    {
        const quint64 id = ++m_next;
        m_work.emplace(id, Work{m_now + seconds, std::move(work)});
        return id;
    }

    void cancel(quint64 id) override { m_work.erase(id); }

    // Runs every piece of work due by `to`, each at its own time.
    void advance(double to)
    {
        for (;;) {
            auto due = m_work.end();
            for (auto it = m_work.begin(); it != m_work.end(); ++it) {
                if (it->second.at <= to + 1e-9 && (due == m_work.end() || it->second.at < due->second.at))
                    due = it;
            }
            if (due == m_work.end())
                break;
            Work work = std::move(due->second);
            m_work.erase(due);
            m_now = std::max(m_now, work.at);
            work.run();
        }
        m_now = std::max(m_now, to);
    }

    size_t pending() const { return m_work.size(); }

private:
    struct Work {
        double at;
        std::function<void()> run;
    };
    double m_now = 0;
    quint64 m_next = 0;
    std::map<quint64, Work> m_work;
};

} // namespace vimsel::test
