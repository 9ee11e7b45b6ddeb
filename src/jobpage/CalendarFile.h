#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// One event as an iCalendar file (RFC 5545) for the desktop's calendar.
class CalendarFile {
public:
    static constexpr qsizetype slugBytes = 255 - 6 - 4;

    // The title lower-cased, every run of other than letters and digits one
    // "-", trimmed of "-", "calendar" when empty, at most 60 characters and
    // at most `slugBytes` of UTF-8.
    static QString slug(const QString& title);
    // "event-" + slug + ".ics": at most 255 bytes, a file name's limit.
    static QString fileName(const QString& title);
    // The whole file, lines folded and ended with CR LF; a new UID each time.
    static QString text(const QString& title, const QDateTime& start, const std::optional<QDateTime>& end,
                        const std::optional<QString>& location, const QDateTime& stamp);
    // A text value: its first 500 characters with "\", ";", "," and line
    // breaks escaped and other control characters (tab aside) left out;
    // a lone surrogate becomes U+FFFD.
    static QString escape(const QString& value);
    // One content line folded at 73 octets between characters, with CR LF
    // and a blank before each continuation; a character longer than 72
    // octets is split between its code points.
    static QString fold(const QString& line);
};

} // namespace vimsel
