#pragma once

#include "talk/JobTalk.h"

#include <QList>
#include <QObject>

#include <functional>

namespace vimsel {

// Finished jobs waiting until the assistant is free to talk about them,
// retried every 2 s. One retry chain runs at a time, so a job waits at most
// 60 retries (about two minutes) before its card is left to tell it.
class JobAnnouncements : public QObject {
    Q_OBJECT
public:
    struct Services {
        std::function<bool()> assistantFree;  // nothing said, no turn running
        std::function<bool()> speaking;       // the speech queue or the job notice
        // True when Talk takes the job over (now, or back in the queue).
        std::function<bool(const JobTalk::Job&)> talkAbout;
        std::function<void(const JobTalk::Job&)> speakResult;  // the job notice's own line
        std::function<void(double seconds, std::function<void()>)> after;
    };

    static constexpr double retryEvery = 2.0;
    static constexpr int lastAttempt = 59;

    explicit JobAnnouncements(Services services, QObject* parent = nullptr);

    // Queues the job and starts the chain unless one runs.
    void enqueue(const JobTalk::Job& job);
    // The end of a turn: a new chain starts unless one runs.
    void turnClosed();
    qsizetype waiting() const { return m_queue.size(); }
    bool chainRunning() const { return m_chain; }

private:
    void schedule(int attempt, double seconds);
    void flush(int attempt);

    Services m_services;
    QList<JobTalk::Job> m_queue;
    bool m_chain = false;
};

} // namespace vimsel
