#pragma once

#include "jobs/api/JobSnapshot.h"
#include "meetings/api/CalendarEventBrief.h"
#include "store/DictationEnums.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The home panel's own sentences, from the values they depend on.
class HomeTexts {
public:
    // "Morning", "Afternoon" or "Evening", the first word of the full name
    // after a comma when there is one, and a full stop.
    static QString greeting(int hour, const QString& fullName);
    // The full name of a passwd comment field: up to its first comma.
    static QString fullNameOfGecos(const QString& gecos);
    // The logged-in user's full name, empty when the system has none.
    static QString loginFullName();

    // The wide heading's line for n results waiting and w jobs working.
    static std::optional<QString> statusLine(int results, int working);
    // The first meeting and the results that came in; none when neither.
    static std::optional<QString> morningLine(const std::optional<CalendarEventBrief>& firstMeeting, int results,
                                              const QLocale& locale);
    // At most three suggestions of the morning brief, in order.
    static QStringList morningSuggestions(const QList<CalendarEventBrief>& events, bool morningPaper,
                                          const std::optional<QString>& firstLesson);

    // The retry question's explanation.
    static QString retryExplanation(const JobSnapshot& job, bool hasScreenshot);
    // An earlier chip's title: whole up to 28 characters, else 27 and "…".
    static QString chipTitle(const QString& title);

    // The caps of the three dictation tiles: dictate, hands-free, command.
    static QList<QStringList> modeTileCaps(TriggerKey key);

    // The last-answer kind label, with the time when known.
    static QString lastAnswerLabel(const std::optional<QDateTime>& at, const QLocale& locale);
};

} // namespace vimsel
