#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vimsel {

// A date and its short time joined by the locale's own "at" pattern
// ("Wednesday, December 17, 2025 at 9:00 AM"), in a named time zone.
// ISO text where the locale's patterns cannot be had.
class DateAtTime {
public:
    enum class Date {
        // The locale's complete date: weekday, day, month, year.
        full,
        // Day, abbreviated month and year.
        medium,
    };

    static QString format(const QDateTime& moment, Date date, const QString& localeName, const QByteArray& timeZone);
    // In the system's locale and time zone.
    static QString local(const QDateTime& moment, Date date);
};

} // namespace vimsel
