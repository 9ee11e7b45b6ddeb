#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace vimsel {

// A date and time the assistant wrote for an event: "2026-11-04T14:00",
// with "T" or a blank between date and time, optional seconds, and with a
// zone ("Z", "+02:00", "-0500") milliseconds too. A text without a zone is
// read in `local`. Any other layout, or a date that does not exist, gives
// none.
std::optional<QDateTime> parseEventDate(const QString& text, const QTimeZone& local = QTimeZone::systemTimeZone());

} // namespace vimsel
