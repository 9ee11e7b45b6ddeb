#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QList>

namespace vimsel {

// Rebuilds unfinished recording folders into stored recordings.
class RecordingRecovery {
public:
    virtual ~RecordingRecovery() = default;
    virtual QCoro::Task<QList<Recording>> recoverAll() = 0;
};

} // namespace vimsel
