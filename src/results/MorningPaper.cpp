#include "results/MorningPaper.h"

#include "kit/OutsideText.h"

#include <QStringList>

namespace vimsel {

QString MorningPaper::brief(const QList<UpcomingEvent>& events, const QList<Connector>& connectors,
                            const QString& localeName, const QString& timeZone,
                            const std::function<QString(const QDateTime&)>& timeText)
{
    QStringList calendar;
    for (const UpcomingEvent& event : events) {
        QString line =
            QStringLiteral("- ") + timeText(event.start) + QStringLiteral(": ") + OutsideText::line(event.title);
        // The page offers the whole link for joining.
        if (event.joinURL)
            line += QStringLiteral(" \u2014 ") + event.joinURL->toString();
        calendar.append(line);
    }
    if (calendar.isEmpty())
        calendar.append(QStringLiteral("- No calendar events in the next 16 hours."));
    QStringList enabled;
    for (const Connector& connector : connectors) {
        if (connector.enabled)
            enabled.append(connector.name);
    }
    const qsizetype underscore = localeName.indexOf(u'_');
    const QString region = underscore > 0 ? localeName.mid(underscore + 1).section(u'.', 0, 0).section(u'@', 0, 0)
                                          : localeName;
    return QStringLiteral("Create `page.md` as today's concise morning paper. It must take under two minutes to read."
                          "\n\nToday's calendar (local time):\n")
           + calendar.join(u'\n')
           + QStringLiteral("\n\nFind the five most important current news items for someone in ") + region
           + QStringLiteral(" / ") + timeZone
           + QStringLiteral(". Use real, reputable sources and include a direct link for every item. Also check the "
                            "enabled connectors listed below for tasks, deadlines, follow-ups, or other items due "
                            "today. If a connector has no due item, do not invent one.\n\nEnabled connectors: ")
           + (enabled.isEmpty() ? QStringLiteral("none") : enabled.join(QStringLiteral(", ")))
           + QStringLiteral("\n\nWrite only `page.md`. Start with a 2-4 word title and a one-line overview. Add two to "
                            "four useful `::stat Label | Value | short note` tiles, then short sections for Calendar, "
                            "Due today, and Five things to know. Keep summaries factual and compact, put source links "
                            "beside the relevant claims, and clearly say when a connector could not be checked.");
}

DaySuggestion MorningPaper::suggestion(const QString& brief)
{
    DaySuggestion out;
    out.title = QStringLiteral("Create today's morning paper");
    out.why = QStringLiteral("Your first active morning slot is ready");
    out.brief = brief;
    out.source = QStringLiteral("morning");
    return out;
}

} // namespace vimsel
