#pragma once

#include "actions/agents/AgentHost.h"
#include "platform/KeyPoster.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// The mechanics one agent run shares with the other kind: the countdown,
// its own take-over watch (restarts and stops touch only this run's watch),
// and the waits for the user's answer or verdict. Main thread.
class AgentSession {
public:
    // `owner` holds `host`: once it is gone the run is neither live nor
    // current, and the host is not asked again.
    AgentSession(AgentHost& host, int run, QPointer<QObject> owner, std::function<void()> onTakenOver);
    ~AgentSession();
    AgentSession(const AgentSession&) = delete;
    AgentSession& operator=(const AgentSession&) = delete;

    // What a run says when its watch could not start again after a step.
    static inline const QString watchRestartFailed =
        QStringLiteral("I couldn't watch for you taking over, so I stopped.");

    int run() const { return m_run; }
    bool live() const { return m_owner && m_host.isLive(m_run); }
    bool current() const { return m_owner && m_host.isCurrent(m_run); }

    // "Starting in 5…" down to 1, a second each; false once the run was
    // stopped or replaced meanwhile.
    QCoro::Task<bool> countdown(QString task);
    bool startWatch();
    void stopWatch();
    // Set once this run's current watch ends.
    platform::KeyPoster::Halt halt() const { return m_halt; }

    // The state is set by the caller; these only wait.
    QCoro::Task<std::optional<QString>> waitForAnswer();
    QCoro::Task<bool> waitForVerdict(QString description);

    void setAgentState(int step, const QString& line);

    static QString firstCharacters(const QString& text, int count);
    // "Should I " + the line, its first character lower-cased, + "?".
    static QString shouldI(const QString& say);
    static QString newTaskID();

private:
    AgentHost& m_host;
    int m_run;
    QPointer<QObject> m_owner;
    std::function<void()> m_onTakenOver;
    std::optional<int> m_watch;
    // The watch that runs this run's id; a run that outlives the app's
    // watch ends without touching it.
    QPointer<TakeOver> m_watcher;
    platform::KeyPoster::Halt m_halt = std::make_shared<std::atomic<bool>>(true);
};

} // namespace vimsel
