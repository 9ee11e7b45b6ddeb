#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <utility>

namespace vimsel {

// A background job as the island and Talk read it.
struct Job {
    enum class Status { working, done, failed, stopped };
    struct Step {
        QString text;
        QString state; // "completed" once done
        bool operator==(const Step&) const = default;
    };

    QUuid id;
    QString title;
    Status status = Status::working;
    QDateTime started;
    QString note; // the latest progress note
    int questionsAsked = 0;
    QList<Step> steps; // the checklist

    // (completed steps, steps) of the checklist.
    std::pair<int, int> checklistProgress() const
    {
        int done = 0;
        for (const Step& step : steps)
            done += step.state == QLatin1String("completed") ? 1 : 0;
        return {done, int(steps.size())};
    }
    bool operator==(const Job&) const = default;
};

} // namespace vimsel
