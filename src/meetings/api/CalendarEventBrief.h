#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel {

// One of today's timed calendar events: its title ("Event" when it has
// none) and start.
struct CalendarEventBrief {
    QString title;
    QDateTime start;
    bool operator==(const CalendarEventBrief&) const = default;
};

} // namespace vimsel
