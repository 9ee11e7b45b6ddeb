/*
 * Turns a helper's job, run count and last run into one short line of text. In the rail's line a
 * given job takes precedence over the last run.
 */
#include "helpers/HelperStatus.h"

#include "kit/DayDistanceText.h"
#include "kit/OutsideText.h"

namespace vimsel {

QString HelperStatus::line(const Helper& helper, const std::optional<Job>& job, const QDateTime& now,
                           const QString& locale)
{
    if (!job) {
        if (!helper.lastRun)
            return QStringLiteral("Ready");
        return QStringLiteral("Last run ") + namedRelativeText(*helper.lastRun, now, locale);
    }
    QString text = QStringLiteral("Working: ") + OutsideText::isolated(job->title);
    const auto [done, total] = job->checklistProgress();
    // A job without checklist steps gets no count; a done count past the total is clipped, so 6 of
    // 5 reads "5 of 5".
    if (total >= 1)
        text += QStringLiteral(", %1 of %2").arg(std::min(done, total)).arg(total);
    return text;
}

QString HelperStatus::tile(qint64 runs, const std::optional<QDateTime>& lastRun, const QDateTime& now,
                           platform::LocaleDateFormat& dates)
{
    if (runs < 1)
        return QStringLiteral("No tasks yet");
    QString text = QStringLiteral("%1 task%2").arg(runs).arg(runs == 1 ? "" : "s");
    if (lastRun) {
        // Putting ", last " before "last week" would double the word, so 7 to 13 days back has its
        // own phrase; day 14 goes through daysAgoText again.
        const qint64 days = daysBetween(*lastRun, now);
        text += days >= 7 && days < 14 ? QStringLiteral(", last one last week")
                                        : QStringLiteral(", last ") + daysAgoText(*lastRun, now, dates);
    }
    return text;
}

QString HelperStatus::capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace vimsel
