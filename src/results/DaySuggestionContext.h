#pragma once

#include "jobs/Job.h"
#include "store/Connector.h"
#include "store/HistoryEntry.h"
#include "store/Meeting.h"
#include "store/Routine.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

// A calendar event ahead, as the calendar reads it.
struct UpcomingEvent {
    QString title;
    QDateTime start;
    std::optional<QUrl> joinURL;
};

// The user's day in a short plain text, the user message of the
// suggestion request: the local time and six bounded lists, cut to 2,500
// characters.
class DaySuggestionContext {
public:
    static constexpr qsizetype limit = 2500;
    static constexpr double calendarWindow = 28'800;

    struct Sources {
        QList<UpcomingEvent> calendar;
        QList<Meeting> meetings;
        QList<Job> jobs;
        QList<Routine> routines;
        QList<Connector> connectors;
        QList<HistoryEntry> history;
    };

    // The locale's words for a moment.
    struct Formats {
        // No date, short time.
        std::function<QString(const QDateTime&)> time;
        // Short date, short time.
        std::function<QString(const QDateTime&)> dateTime;
        // Complete date with short time.
        std::function<QString(const QDateTime&)> full;
        // Those of the current locale and time zone.
        static Formats local();
    };

    static QString gather(const Sources& sources, const QDateTime& now, const Formats& formats);
    // "## title", then each line behind "- " ("- None" without lines).
    static QString section(const QString& title, const QStringList& lines);
    static QString jobLine(const Job& job);
    // A join link without its query and fragment, where passcodes live.
    static QString joinLink(const QUrl& url);
};

} // namespace vimsel
