#pragma once

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <functional>
#include <vector>

namespace vimsel::test {

// Time that moves only when the test says: sleeps and delayed work wait for
// advance(). Main thread.
class FakeClock final : public QObject {
    Q_OBJECT
public:
    QCoro::Task<> sleep(double seconds)
    {
        const double until = m_now + seconds;
        while (m_now + 1e-9 < until)
            co_await qCoro(this, &FakeClock::advanced);
    }

    void after(double seconds, std::function<void()> work) { m_pending.push_back({m_now + seconds, std::move(work)}); }

    // Moves time on in small steps, so that chained waits see each moment.
    void advance(double seconds, double step = 0.01)
    {
        const double until = m_now + seconds;
        while (m_now + 1e-9 < until) {
            m_now = std::min(until, m_now + step);
            runDue();
            Q_EMIT advanced();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }

    double now() const { return m_now; }

Q_SIGNALS:
    void advanced();

private:
    void runDue()
    {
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

    struct Pending {
        double due;
        std::function<void()> work;
    };
    double m_now = 0;
    std::vector<Pending> m_pending;
};

} // namespace vimsel::test
