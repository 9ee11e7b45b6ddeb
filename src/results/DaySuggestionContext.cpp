#include "results/DaySuggestionContext.h"

#include "jobs/WorkLog.h"
#include "kit/DateAtTime.h"
#include "results/DaySuggestionText.h"

#include <QLocale>

namespace vimsel {

namespace {

using Text = DaySuggestionText;

const QString bar = QStringLiteral(" | ");

// The items of `items` that pass `keep`, in order, at most `most`.
template <typename T, typename Keep, typename Line>
QStringList lines(const QList<T>& items, qsizetype most, Keep keep, Line line)
{
    QStringList out;
    for (const T& item : items) {
        if (out.size() >= most)
            break;
        if (keep(item))
            out.append(line(item));
    }
    return out;
}

} // namespace

DaySuggestionContext::Formats DaySuggestionContext::Formats::local()
{
    return {[](const QDateTime& moment) { return QLocale().toString(moment.toLocalTime().time(), QLocale::ShortFormat); },
            [](const QDateTime& moment) { return QLocale().toString(moment.toLocalTime(), QLocale::ShortFormat); },
            [](const QDateTime& moment) { return DateAtTime::local(moment, DateAtTime::Date::full); }};
}

QString DaySuggestionContext::section(const QString& title, const QStringList& lines)
{
    QString out = QStringLiteral("## ") + title + u'\n';
    if (lines.isEmpty())
        return out + QStringLiteral("- None");
    QStringList items;
    for (const QString& line : lines)
        items.append(QStringLiteral("- ") + line);
    return out + items.join(u'\n');
}

QString DaySuggestionContext::jobLine(const Job& job)
{
    const QString detail = job.summary ? Text::line(*job.summary, 180) : Text::line(job.note, 180);
    return jobStatusText(job.status) + bar + Text::line(job.title, 100) + bar + detail;
}

QString DaySuggestionContext::joinLink(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString DaySuggestionContext::gather(const Sources& sources, const QDateTime& now, const Formats& formats)
{
    const auto always = [](const auto&) { return true; };
    const QStringList calendar =
        lines(sources.calendar, sources.calendar.size(), always, [&](const UpcomingEvent& event) {
            QString line = formats.time(event.start) + bar + Text::line(event.title, 120);
            if (event.joinURL)
                line += QStringLiteral(" | join ") + joinLink(*event.joinURL);
            return line;
        });
    const QDateTime twoDays = now.addSecs(-172'800);
    const QStringList meetings = lines(
        sources.meetings, 8, [&](const Meeting& meeting) { return meeting.date >= twoDays; },
        [&](const Meeting& meeting) {
            return formats.dateTime(meeting.date) + bar + Text::line(meeting.title, 100) + bar
                   + Text::line(meeting.summary.value_or(QStringLiteral("No summary saved")), 320);
        });
    const QDateTime oneDay = now.addSecs(-86'400);
    const QStringList jobs = lines(
        sources.jobs, 8,
        [&](const Job& job) {
            return (job.status == Job::Status::failed || job.status == Job::Status::stopped)
                   && job.finished.value_or(job.started) >= oneDay;
        },
        &DaySuggestionContext::jobLine);
    const QStringList routines = lines(
        sources.routines, 12, [](const Routine& routine) { return routine.enabled; },
        [](const Routine& routine) {
            return QString::asprintf("%02d:%02d", int(routine.minuteOfDay / 60), int(routine.minuteOfDay % 60)) + bar
                   + Text::line(routine.name, 100) + bar
                   + (routine.mode == Routine::Mode::agent ? QStringLiteral("agent") : QStringLiteral("answer"));
        });
    const QStringList connectors = lines(
        sources.connectors, 16, [](const Connector& connector) { return connector.enabled; },
        [](const Connector& connector) { return Text::line(connector.name, 80); });
    const QDateTime sixHours = now.addSecs(-21'600);
    const QStringList history = lines(
        sources.history, 20, [&](const HistoryEntry& entry) { return entry.date >= sixHours; },
        [](const HistoryEntry& entry) { return Text::line(entry.text, 80); });

    const QStringList sections{
        section(QStringLiteral("Calendar, next 8 hours"), calendar),
        section(QStringLiteral("Meetings, last 2 days"), meetings),
        section(QStringLiteral("Failed or stopped jobs, last day"), jobs),
        section(QStringLiteral("Enabled routines"), routines),
        section(QStringLiteral("Enabled connectors (names only)"), connectors),
        section(QStringLiteral("Recent dictation topics, last 6 hours"), history),
    };
    const QString text = QStringLiteral("Current local time: ") + formats.full(now) + u'\n' + sections.join(u'\n');
    return Text::cut(text, limit);
}

} // namespace vimsel
