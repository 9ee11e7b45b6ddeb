#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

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

    struct Attendee {
        enum class Participation { unknown, needsAction, accepted, declined, tentative, delegated };
        // "" for one without a name.
        QString name;
        Participation participation = Participation::unknown;
        // The entry carries the calendar's own address.
        bool currentUser = false;
    };

    // One occurrence of an event.
    struct Event {
        // The event's own identifier, the same for every occurrence.
        QString uid;
        std::optional<QString> title;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
        bool cancelled = false;
        std::optional<QString> url;
        std::optional<QString> location;
        std::optional<QString> notes;
        // The calendar's colour as the calendar names it ("#62a0ea").
        std::optional<QString> color;
        // None when the event has no attendee list.
        std::optional<QList<Attendee>> attendees;
    };

    struct Result {
        enum class Status { added, noDefaultCalendar, failed };
        Status status = Status::failed;
        // failed: the calendar service's own message.
        QString message;
    };

    static constexpr int readLimitMs = 500;

    virtual ~Calendar() = default;
    // Whether events may be read: an enabled calendar answers.
    virtual bool canRead() = 0;
    // The occurrences between `from` and `to` in every enabled calendar, in
    // the calendars' order; recurring events give one per occurrence, at
    // most 100 each. Read off the caller's thread, which is resumed within
    // `readLimitMs`: a calendar that has not answered by then is left out.
    virtual QCoro::Task<QList<Event>> events(QDateTime from, QDateTime to) = 0;
    // The names of the enabled calendars that did not answer when they were
    // opened: reads leave them out, and a later read asks them again. Any
    // thread.
    virtual QStringList unavailable() { return {}; }
    // Calls `changed` on `context`'s thread, while it lives, once an event
    // of an enabled calendar was added, changed or removed; a burst of
    // changes may be told once. The watch starts with the first read.
    virtual void watchChanges(QObject* context, std::function<void()> changed)
    {
        (void)context;
        (void)changed;
    }
    // Saves the event in the default calendar, refused when there is none or
    // it is read-only. Off the caller's thread; `done` runs on it.
    virtual void addToDefault(NewEvent event, std::function<void(Result)> done) = 0;
};

} // namespace vimsel::platform
