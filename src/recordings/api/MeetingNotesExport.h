#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

namespace vimsel {

// The meeting's note in the notes vault, when that export is on.
class MeetingNotesExport {
public:
    virtual ~MeetingNotesExport() = default;
    virtual void exportMeeting(const Meeting& meeting) = 0;
};

} // namespace vimsel
