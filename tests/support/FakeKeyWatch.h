#pragma once

#include "platform/KeyWatch.h"

#include <QThread>

#include <mutex>

namespace vimsel::test {

// A key watch without a server: it keeps what it was asked to grab and
// hands events to the monitor as the watch's thread would.
class FakeKeyWatch final : public platform::KeyWatch {
public:
    bool start(Callbacks callbacks) override
    {
        ++starts;
        if (!startError.isEmpty())
            return false;
        m_callbacks = std::move(callbacks);
        m_running = true;
        return true;
    }
    bool isRunning() const override { return m_running; }
    QString errorString() const override { return startError; }
    void setGrabs(const QList<Grab>& wanted) override
    {
        std::lock_guard lock(m_lock);
        grabs = wanted;
    }
    QList<Grab> takenGrabs() const override { return {}; }
    QList<Grab> activeGrabs() const override { return currentGrabs(); }
    void setKeyboardTaken(bool taken) override { keyboardTaken = taken; }

    // A grabbed event, decided on a thread of its own as the watch's thread
    // would; returns once the decision (or the time-out) came.
    bool decideOnThread(const platform::InputEvent& event)
    {
        bool swallowed = false;
        std::unique_ptr<QThread> thread(
            QThread::create([this, event, &swallowed] { swallowed = m_callbacks.decide(event); }));
        thread->start();
        thread->wait();
        return swallowed;
    }
    // An event that only passes, reported from the watch's thread.
    void observeOnThread(const platform::InputEvent& event)
    {
        std::unique_ptr<QThread> thread(QThread::create([this, event] { m_callbacks.observe(event); }));
        thread->start();
        thread->wait();
    }

    QList<Grab> currentGrabs() const
    {
        std::lock_guard lock(m_lock);
        return grabs;
    }

    QString startError;
    int starts = 0;
    bool keyboardTaken = false;

private:
    Callbacks m_callbacks;
    bool m_running = false;
    mutable std::mutex m_lock;
    QList<Grab> grabs;
};

} // namespace vimsel::test
