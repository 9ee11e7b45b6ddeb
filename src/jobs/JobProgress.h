#pragma once

#include "jobs/Job.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// What is worth telling the assistant about a working job: a checklist item
// it finished, or a new progress note; at most one line per job every 45 s.
// Times are seconds on the jobs' clock.
class JobProgress {
public:
    static constexpr double interval = 45;
    static constexpr qsizetype lineLimit = 80;

    // Follows one change of a job. `startedAt` is the job's start on the
    // clock, the time of its first line when it never sent one.
    void note(const Job& before, const Job& after, double startedAt);
    // The waiting line of the job when it is due at `now`; it is taken.
    std::optional<QString> takeDue(const QUuid& job, double now);
    bool isDue(const QUuid& job, double now) const;

private:
    struct State {
        double lastSent = 0;
        QString note;
        int completed = 0;
        std::optional<QString> pending;
    };
    QHash<QUuid, State> m_states;
};

} // namespace vimsel
