#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel::platform {

// The user's calendars, as far as adding one event to the default one.
class Calendar {
public:
    struct NewEvent {
        QString title;
        QDateTime start;
        QDateTime end;
        std::optional<QString> location;
    };

    struct Result {
        enum class Status { added, noDefaultCalendar, failed };
        Status status = Status::failed;
        // failed: the calendar service's own message.
        QString message;
    };

    virtual ~Calendar() = default;
    // Saves the event in the default calendar, refused when there is none or
    // it is read-only. Off the caller's thread; `done` runs on it.
    virtual void addToDefault(NewEvent event, std::function<void(Result)> done) = 0;
};

} // namespace vimsel::platform
