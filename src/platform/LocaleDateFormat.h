#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel::platform {

// Dates worded the way the user's locale words them: a skeleton names the
// fields ("EEEEdMMMMyjmm": weekday, day, month, year, hour, minute) and the
// locale decides their order, words and punctuation.
class LocaleDateFormat {
public:
    virtual ~LocaleDateFormat() = default;
    // In the moment's own time zone.
    virtual QString format(const QDateTime& moment, const QString& skeleton) = 0;
};

} // namespace vimsel::platform
