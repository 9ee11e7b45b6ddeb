#pragma once

#include "cards/api/ResultCardContent.h"
#include "platform/LocaleDateFormat.h"

#include <QVariantMap>

namespace vimsel {

// What the event card draws at each stage: "stage", "markKind" ("state",
// "dial" or "warning"), "markState", "kindLabel", "addedColour" (the kind
// label in the added colour), "closable", "title", "titleLines", "text",
// "textLines", "timeText", "location" (empty for none) and the buttons
// "showAsk", "showOpenCalendar", "showSettings".
class EventCardBody {
public:
    static QVariantMap describe(const ResultCardContent& event, const ResultCardEventStage& stage,
                                platform::LocaleDateFormat& dates);

    // "Friday 19 December · 15:00 to 15:30" in the locale's words and order;
    // half an hour without an end.
    static QString timeText(const QDateTime& start, const std::optional<QDateTime>& end,
                            platform::LocaleDateFormat& dates);
    // "Lunch with Sam, Friday at 13:00 in Kiln."
    static QString summary(const QString& title, const QDateTime& start, const std::optional<QString>& location,
                           platform::LocaleDateFormat& dates);
    // The reason with a hint on where to look.
    static QString failureText(const QString& reason);

    static constexpr double defaultMinutes = 30;
};

} // namespace vimsel
