#pragma once

#include "helpers/api/DaySuggestion.h"
#include "kit/StartableService.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <functional>

namespace vimsel {

// Up to three jobs proposed a few times a day, on a schedule of check slots.
class DaySuggestions : public StartableService {
public:
    // Gets the new list at the end of every sweep that asked for ideas.
    std::function<void(const QList<DaySuggestion>& suggestions)> onReady;

    // One pass; `force` ignores the schedule and the user's presence. The
    // list now on offer, or none when nothing ran.
    virtual QCoro::Task<QList<DaySuggestion>> sweep(bool force) = 0;
};

} // namespace vimsel
