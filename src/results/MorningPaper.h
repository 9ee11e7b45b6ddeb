#pragma once

#include "helpers/api/DaySuggestion.h"
#include "results/DaySuggestionContext.h"

namespace vimsel {

// The job that writes a short page for the start of the day, and the
// suggestion that offers it.
class MorningPaper {
public:
    static constexpr double calendarWindow = 57'600;

    // `timeText` words an event's start (no date, short time); `localeName`
    // such as "en_US" gives its region, a bare language itself.
    static QString brief(const QList<UpcomingEvent>& events, const QList<Connector>& connectors,
                         const QString& localeName, const QString& timeZone,
                         const std::function<QString(const QDateTime&)>& timeText);
    static DaySuggestion suggestion(const QString& brief);
};

} // namespace vimsel
