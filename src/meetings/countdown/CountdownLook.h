#pragma once

#include "meetings/api/UpcomingMeeting.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

namespace platform {
class LocaleDateFormat;
}

// What the countdown card shows for a meeting at a moment: its texts,
// colours, urgency, bar and buttons.
struct CountdownLook {
    // Start minus now, in seconds; negative once the meeting started.
    double secondsLeft = 0;
    // −60 < secondsLeft < 30.
    bool urgent = false;
    QString kind;
    QString timeRange;
    QString headline;
    QString detail;
    // The big countdown, shown while secondsLeft > −60.
    bool showsCountdown = false;
    QString countdown;
    QString countdownLabel;
    QColor countdownColor;
    // clamp(secondsLeft / 120, 0, 1).
    double barFraction = 0;
    QColor barFill;
    // "primary" without a join link, else "panel".
    QString notesKind;
    bool showsJoin = false;

    static const QColor cyan;
    static const QColor orange;
    static const QColor detailColor;
    static QColor barTrack(bool dark);

    static CountdownLook of(const UpcomingMeeting& meeting, const QDateTime& now, bool useCalendar,
                            platform::LocaleDateFormat& dates);
    // The conferencing service by the link's host, else the room in the
    // location; none without either.
    static std::optional<QString> serviceName(const UpcomingMeeting& meeting);
    // "10:30 to 11:00 AM", the marker on the start only when the two fall
    // in different halves of the day; "Started 10:30 AM" a minute in.
    static QString timeRangeText(const UpcomingMeeting& meeting, double secondsLeft,
                                 platform::LocaleDateFormat& dates);
};

} // namespace vimsel
