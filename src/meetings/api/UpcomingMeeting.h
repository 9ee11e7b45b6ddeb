#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vimsel {

// A calendar meeting ahead, with its conferencing link.
struct UpcomingMeeting {
    // The event's identifier, "@", and its start in seconds since 1970: a
    // moved meeting gets a new id.
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    std::optional<QUrl> joinUrl;
    // "#RRGGBB".
    std::optional<QString> calendarColor;
    std::optional<QString> location;
    // The other attendees' names; empty unless "useCalendar" is on.
    QStringList attendees;

    // "With A, B and 3 others.", or none without attendees.
    std::optional<QString> attendeeSummary() const;

    bool operator==(const UpcomingMeeting&) const = default;
};

} // namespace vimsel
