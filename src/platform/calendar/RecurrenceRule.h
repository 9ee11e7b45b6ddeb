#pragma once

#include <vector>

namespace vimsel::platform {

// The parts of an iCalendar recurrence rule, every value in its range:
// weekdays 1 (Monday) to 7 (Sunday), the negative values counting from
// the end of the month, year or set. An empty list is a part not given.
struct RecurrenceRule {
    enum class Frequency { secondly, minutely, hourly, daily, weekly, monthly, yearly };

    // The nth given weekday of the month or year (-1: the last).
    struct NthWeekday {
        int weekday = 1;
        int nth = 1;
    };

    Frequency frequency = Frequency::daily;
    int interval = 1;
    // Occurrences from the start on; 0 for a rule without a count.
    long long count = 0;
    int weekStart = 1;
    std::vector<int> seconds;
    std::vector<int> minutes;
    std::vector<int> hours;
    std::vector<int> weekdays;
    std::vector<NthWeekday> nthWeekdays;
    std::vector<int> monthDays;
    std::vector<int> yearDays;
    std::vector<int> weekNumbers;
    std::vector<int> months;
    std::vector<int> setPositions;
};

} // namespace vimsel::platform
