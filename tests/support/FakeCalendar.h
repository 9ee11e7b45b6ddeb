#pragma once

#include "kit/CopyOf.h"
#include "platform/Calendar.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace vimsel::test {

// Records the events it is asked to add and answers with `answer`, at once;
// reads give the events the test lists that meet the range.
class FakeCalendar final : public platform::Calendar {
public:
    void addToDefault(NewEvent event, std::function<void(Result)> done) override
    {
        added.append(event);
        done(answer);
    }

    // A timed or all-day occurrence with attendees of these names.
    static Event event(std::optional<QString> title, QDateTime start, QDateTime end, bool allDay = false,
                       std::optional<QStringList> names = std::nullopt)
    {
        Event event;
        event.title = std::move(title);
        event.start = std::move(start);
        event.end = std::move(end);
        event.allDay = allDay;
        if (names) {
            event.attendees = QList<Attendee>();
            for (const QString& name : *names)
                event.attendees->append({name});
        }
        return event;
    }

    bool canRead() override { return readable; }
    QCoro::Task<QList<Event>> events(QDateTime from, QDateTime to) override
    {
        ++reads;
        QList<Event> found;
        for (const Event& event : listed) {
            if (event.start < to && event.end > from)
                found.append(event);
        }
        co_return copyOf(found);
    }

    Result answer{Result::Status::added, {}};
    QList<NewEvent> added;
    bool readable = true;
    QList<Event> listed;
    int reads = 0;
};

} // namespace vimsel::test
