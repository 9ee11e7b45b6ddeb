#pragma once

#include "jobs/Job.h"

#include <QColor>
#include <QList>
#include <QString>

namespace vimsel {

// The thin bar of step segments under the header while a job works: the
// first 12 steps, done ones in accent, the one under way faint accent.
// No segments: the bar shows its placeholder strip.
struct StepBarSegment {
    QColor color;
    double opacity = 1;
    bool operator==(const StepBarSegment&) const = default;
};
QList<StepBarSegment> stepBarSegments(const QList<Job::Step>& steps);

// One card of the step list.
struct StepCard {
    enum class Look { done, current, todo };
    QString text;
    Look look = Look::todo;

    // "done", "current" or "todo".
    QString lookName() const;
    // "Done", "In progress" or "To do".
    QString accessibleValue() const;
    bool operator==(const StepCard&) const = default;
};
// The current step is the first in progress, else the first not complete;
// its text ends with " · step i of n".
QList<StepCard> stepListCards(const QList<Job::Step>& steps);

} // namespace vimsel
