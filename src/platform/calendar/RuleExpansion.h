#pragma once

#include "platform/calendar/RecurrenceRule.h"

#include <QtGlobal>

#include <functional>

namespace vimsel::platform {

class ExpansionBudget;

// The starts of a recurrence rule's occurrences, by the rules of
// iCalendar, in wall-clock seconds: seconds since 1970-01-01 00:00 on the
// event's own clock, every day 86,400 of them. The walk is entered where
// it is asked for, whatever the rule's start: a rule with a count is
// counted from its start by whole days or periods, without listing them.
class RuleExpansion {
public:
    // Gives `take` the starts in [from, to), earliest first, until it
    // returns false. `start` is the rule's first moment (DTSTART); it is
    // given only where the rule itself gives it. False when `budget` ran
    // out first.
    static bool expand(const RecurrenceRule& rule, qint64 start, qint64 from, qint64 to, ExpansionBudget& budget,
                       const std::function<bool(qint64)>& take);
};

} // namespace vimsel::platform
