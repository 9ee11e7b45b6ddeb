#pragma once

#include "jobs/Job.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

namespace platform {
class Clock;
}

// The one queue of the steps jobs ask for on the user's screen: one step at
// a time on the screen-step card, answered by the user (Done or Skip) or
// done by the computer-use agent, on a click or under a standing yes. The
// outcome goes back to the job and the next step shows. Main thread only.
class ScreenStepRequest : public QObject {
    Q_OBJECT

public:
    static constexpr int baseLimit = 3;
    static constexpr int raisedLimit = 20;
    static constexpr qsizetype queueLimit = 60;
    static constexpr qsizetype titleLimit = 120;
    static constexpr qsizetype textLimit = 400;
    static constexpr qsizetype messageLimit = 200;
    static constexpr double halfHourSeconds = 1800;

    struct Item {
        QUuid id;
        QUuid jobID;
        QString jobTitle;
        QString ask;
        QString why;
        int number = 1;
        int limit = baseLimit;
        bool operator==(const Item&) const = default;
    };

    // The standing yes: these jobs, or every job until a time on the clock.
    struct Allowance {
        QSet<QUuid> jobs;
        std::optional<double> until;
        bool covers(const QUuid& job, double now) const { return jobs.contains(job) || (until && now < *until); }
        bool isEmpty() const { return jobs.isEmpty() && !until; }
        bool operator==(const Allowance&) const = default;
    };
    enum class Scope { job, halfHour };

    struct Hooks {
        // The stored count of the job in the job list; none when it is not there.
        std::function<std::optional<int>(const QUuid& job)> storedCount;
        // Hands an outcome to the job; true when the job took it.
        std::function<bool(const QUuid& job, const QString& outcome, const QString& ask)> deliver;
        // Puts the card on the notch stack (cued and traced unless `quiet`)
        // and takes it off.
        std::function<void(bool quiet)> showCard;
        std::function<void()> hideCard;
        std::function<void()> openSettings;
    };

    ScreenStepRequest(platform::Clock& clock, Hooks hooks, QObject* parent = nullptr);

    // Queues or shows a step of `job`, the record as it was before the
    // relay counted this step.
    void request(const Job& job, const QString& ask, const QString& why);
    bool hasPendingStep(const QUuid& job) const;
    int stepLimit(const QUuid& job, int count) const;
    // A stopped job's steps leave the queue, and its current one too unless
    // the agent is doing it.
    void withdraw(const QUuid& job);

    // The card's actions.
    void doIt();
    void allow(Scope scope);
    void userWillDoIt();
    void userDidIt();
    void skip();
    void resend();
    void openSettings();

    const std::optional<Item>& current() const { return m_current; }
    const QList<Item>& queued() const { return m_queued; }
    bool waitingForUser() const { return m_waitingForUser; }
    bool failed() const { return m_failed; }
    bool working() const { return m_working; }
    bool isAuto() const { return m_auto; }
    const std::optional<QString>& lastOutcome() const { return m_lastOutcome; }
    const Allowance& allowance() const { return m_allowance; }
    // Whether a step runner is installed.
    bool canDoIt() const;
    // Whether the standing yes covers the current step's job now.
    bool covered() const;

Q_SIGNALS:
    void changed();

private:
    void present();
    void showCard(bool quiet);
    void perform(bool automatic);
    void stepFinished(bool ok, const QString& message, const Item& item, bool wasCovered);
    void deliver(const QString& outcome);
    void advance();
    double now() const;

    platform::Clock& m_clock;
    Hooks m_hooks;
    std::optional<Item> m_current;
    QList<Item> m_queued;
    bool m_waitingForUser = false;
    bool m_failed = false;
    bool m_working = false;
    bool m_auto = false;
    std::optional<QString> m_lastOutcome;
    Allowance m_allowance;
    QSet<QUuid> m_raised;
};

} // namespace vimsel
