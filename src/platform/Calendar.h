#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vimsel::platform {

// The user's calendars: reading their events, and adding one event to the
// default one.
class Calendar {
public:
    struct NewEvent {
        QString title;
        QDateTime start;
        QDateTime end;
        std::optional<QString> location;
    };

    // One occurrence of an event.
    struct Event {
        std::optional<QString> title;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
        // The attendees' names ("" for one without a name); none when the
        // event has no attendee list.
        std::optional<QStringList> attendees;
    };

    struct Result {
        enum class Status { added, noDefaultCalendar, failed };
        Status status = Status::failed;
        // failed: the calendar service's own message.
        QString message;
    };

    virtual ~Calendar() = default;
    // Whether events may be read: an enabled calendar answers. Blocks.
    virtual bool canRead() = 0;
    // The occurrences between `from` and `to` in every enabled calendar, in
    // the calendars' order. Blocks.
    virtual QList<Event> events(const QDateTime& from, const QDateTime& to) = 0;
    // Saves the event in the default calendar, refused when there is none or
    // it is read-only. Off the caller's thread; `done` runs on it.
    virtual void addToDefault(NewEvent event, std::function<void(Result)> done) = 0;
};

} // namespace vimsel::platform
