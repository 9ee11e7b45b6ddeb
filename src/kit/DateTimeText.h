#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel {

// A moment in the user's locale as an abbreviated date and a short time,
// in local time: "Dec 19, 2026 at 10:30 PM".
QString dateTimeText(const QDateTime& moment);

} // namespace vimsel
