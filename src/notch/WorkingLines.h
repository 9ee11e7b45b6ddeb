#pragma once

#include "jobs/api/JobSnapshot.h"

#include <QList>
#include <QString>

namespace vimsel {

// The checklist lines of an open working row and the closed row's line.
struct WorkingLine {
    enum class Kind { step, done, more };

    Kind kind = Kind::step;
    JobSnapshot::Step step; // for `step`
    int count = 0;          // for `done` and `more`

    static WorkingLine ofStep(JobSnapshot::Step step) { return {Kind::step, std::move(step), 0}; }
    static WorkingLine doneCount(int n) { return {Kind::done, {}, n}; }
    static WorkingLine moreCount(int n) { return {Kind::more, {}, n}; }
    bool operator==(const WorkingLine&) const = default;

    // At most four lines: completed steps folded into one, then the steps
    // to come, then how many more are not listed.
    static QList<WorkingLine> linesOf(const JobSnapshot& job);
    // The step under way, else the note, cut to 80 characters; else
    // "Getting started".
    static QString currentLine(const JobSnapshot& job);
};

} // namespace vimsel
