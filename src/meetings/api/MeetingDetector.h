#pragma once

#include "kit/StartableService.h"
#include "meetings/api/CalendarEventBrief.h"
#include "store/Meeting.h"

#include <QList>

#include <functional>
#include <optional>

namespace vimsel {

// Call detection.
class MeetingDetector : public StartableService {
public:
    // Asked first by each scan; while it answers true the scan does nothing.
    std::function<bool()> isBusy;
    // True while a scan found a call going on.
    virtual bool reportsCall() const = 0;
    // "joined" or "left" from the extension's call tab.
    virtual void handleMeetTabEvent(const QString& event, const std::optional<QString>& title) = 0;
    // Today's remaining timed events from now until 23:59, earliest first,
    // at most `limit`; empty unless the calendar may be read.
    virtual QList<CalendarEventBrief> todaysEvents(int limit) const
    {
        (void)limit;
        return {};
    }
};

} // namespace vimsel
