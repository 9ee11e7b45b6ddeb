#include "notch/WorkingLines.h"

#include "kit/Graphemes.h"

namespace vimsel {

QList<WorkingLine> WorkingLine::linesOf(const JobSnapshot& job)
{
    QList<WorkingLine> lines;
    if (job.steps.size() <= 4) {
        for (const JobSnapshot::Step& step : job.steps)
            lines.append(ofStep(step));
        return lines;
    }
    int completed = 0;
    QList<JobSnapshot::Step> remaining;
    for (const JobSnapshot::Step& step : job.steps) {
        if (step.state == QLatin1String("completed"))
            ++completed;
        else
            remaining.append(step);
    }
    const int r = int(remaining.size());
    const int d = completed > 0 ? 1 : 0;
    const int shown = r + d < 5 ? r : 3 - d;
    if (completed > 0)
        lines.append(doneCount(completed));
    for (int i = 0; i < shown; ++i)
        lines.append(ofStep(remaining[i]));
    if (shown < r)
        lines.append(moreCount(r - shown));
    return lines;
}

QString WorkingLine::currentLine(const JobSnapshot& job)
{
    QString text = job.note;
    for (const JobSnapshot::Step& step : job.steps) {
        if (step.state == QLatin1String("in_progress")) {
            text = step.text;
            break;
        }
    }
    return text.isEmpty() ? QStringLiteral("Getting started") : Graphemes::left(text, 80);
}

} // namespace vimsel
