#pragma once

#include "store/Meeting.h"

#include <optional>

namespace vimsel {

class Store;

// Rebuilds a meeting interrupted by a crash from its snapshot, at launch.
class MeetingRecovery {
public:
    virtual ~MeetingRecovery() = default;
    virtual std::optional<Meeting> recoverInterrupted(Store& store) = 0;
};

} // namespace vimsel
