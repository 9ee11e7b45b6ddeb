#pragma once

#include "kit/StartableService.h"
#include "store/Meeting.h"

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
};

} // namespace vimsel
