#pragma once

#include "cards/ResultCardModel.h"
#include "platform/Calendar.h"

namespace vimsel {

// Adds an answer's event to the default calendar: the title trimmed and cut
// to 200 characters, half an hour when the end is missing or not after the
// start, the location trimmed and cut to 500 characters. The confirmation
// names the title and the start, or the error says why nothing was added.
QCoro::Task<ResultCardModel::CalendarOutcome> addCalendarEvent(platform::Calendar& calendar, QString title,
                                                               QDateTime start, std::optional<QDateTime> end,
                                                               std::optional<QString> location);

} // namespace vimsel
