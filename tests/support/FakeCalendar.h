#pragma once

#include "platform/Calendar.h"

#include <QList>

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

    bool canRead() override { return readable; }
    QList<Event> events(const QDateTime& from, const QDateTime& to) override
    {
        ++reads;
        QList<Event> found;
        for (const Event& event : listed) {
            if (event.start < to && event.end > from)
                found.append(event);
        }
        return found;
    }

    Result answer{Result::Status::added, {}};
    QList<NewEvent> added;
    bool readable = true;
    QList<Event> listed;
    int reads = 0;
};

} // namespace vimsel::test
