#pragma once

#include "store/Meeting.h"

#include <QUuid>

namespace vimsel {

// Meeting links and which meeting the Meetings page shows.
class MeetingLinks {
public:
    virtual ~MeetingLinks() = default;
    // Focuses a stored meeting (or the meeting of a stored recording) on the
    // Meetings page, or opens a recording's watch page.
    virtual void openWatchLink(const QUuid& id) = 0;
};

} // namespace vimsel
