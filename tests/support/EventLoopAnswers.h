#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace vimsel::test {

// Whether the main thread keeps answering while it works: from a thread of
// its own, a call is posted to the main thread's event loop and its answer
// awaited before the next is posted. Start it before the work that may hold
// the main thread; stop() runs the event loop until the last call is
// answered and gives the longest wait for an answer in milliseconds.
class EventLoopAnswers {
public:
    EventLoopAnswers()
        : m_state(std::make_shared<State>())
    {
        m_thread = std::thread([state = m_state] {
            while (!state->stopping) {
                QElapsedTimer waited;
                waited.start();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [state] { state->answered.release(); }, Qt::QueuedConnection);
                state->answered.acquire();
                state->longest = std::max<qint64>(state->longest, waited.elapsed());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            state->done = true;
        });
    }

    ~EventLoopAnswers()
    {
        if (m_thread.joinable())
            stop();
    }

    qint64 stop()
    {
        m_state->stopping = true;
        if (!QTest::qWaitFor([this] { return m_state->done.load(); }, 600000))
            qWarning("the main thread did not answer for ten minutes");
        if (m_thread.joinable())
            m_thread.join();
        return m_state->longest;
    }

private:
    struct State {
        QSemaphore answered;
        std::atomic<bool> stopping{false};
        std::atomic<bool> done{false};
        std::atomic<qint64> longest{0};
    };
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace vimsel::test
