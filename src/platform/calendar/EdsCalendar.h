#pragma once

#include "platform/Calendar.h"

#include <QStringList>

namespace vimsel::platform {

// The desktop's calendars through Evolution Data Server: the registry's
// default calendar, on a worker thread.
class EdsCalendar final : public Calendar {
public:
    void addToDefault(NewEvent event, std::function<void(Result)> done) override;
    bool canRead() override;
    QList<Event> events(const QDateTime& from, const QDateTime& to) override;

    // The titles of the default calendar's events that start between `from`
    // and `to`; blocks.
    static QStringList titlesBetween(const QDateTime& from, const QDateTime& to);
};

} // namespace vimsel::platform
