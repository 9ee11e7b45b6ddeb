#pragma once

#include "screen/api/ScreenReading.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

// The focus reads of a ScreenReading for the main thread: each is asked on
// a pool thread and awaited, as the accessibility bus may take its whole
// message time-out to answer. `screen` outlives the calls.
class FocusChecks {
public:
    static QCoro::Task<std::optional<QString>> windowTitle(ScreenReading* screen, qint64 pid);
    static QCoro::Task<bool> textEntry(ScreenReading* screen, qint64 pid);
    static QCoro::Task<bool> searchField(ScreenReading* screen, qint64 pid);
};

} // namespace vimsel
