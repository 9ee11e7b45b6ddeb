#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

namespace vimsel {

// What the notch, the island and Talk read of one background job.
struct JobSnapshot {
    enum class Status { working, done, failed, stopped };

    // One line of the job's checklist: "pending", "in_progress" or "completed".
    struct Step {
        QString text;
        QString state;
        bool operator==(const Step&) const = default;
    };

    QUuid id;
    QString title;
    Status status = Status::working;
    QDateTime started;
    QList<Step> steps;
    // The job's latest free-text status line; may be empty.
    QString note;
    int questionsAsked = 0;
    // Output file names inside the job's "output/" folder.
    QStringList outputs;
    std::optional<QDateTime> finishedAt;
    QString summary;

    // (completed steps, all steps).
    std::pair<int, int> checklistProgress() const
    {
        int done = 0;
        for (const Step& step : steps)
            done += step.state == QLatin1String("completed") ? 1 : 0;
        return {done, int(steps.size())};
    }
    bool operator==(const JobSnapshot&) const = default;
};

} // namespace vimsel
