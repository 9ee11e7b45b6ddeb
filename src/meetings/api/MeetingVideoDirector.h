#pragma once

#include "store/Meeting.h"

#include <QCoroTask>

#include <optional>

namespace vimsel {

// What the meeting video shows.
class MeetingVideoDirector {
public:
    virtual ~MeetingVideoDirector() = default;
    // The extension's report that someone presents.
    std::optional<bool> extensionPresenting;
    virtual QCoro::Task<> stopVideo() = 0;
};

} // namespace vimsel
