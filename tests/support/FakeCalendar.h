#pragma once

#include "platform/Calendar.h"

#include <QList>

namespace vimsel::test {

// Records the events it is asked to add and answers with `answer`, at once.
class FakeCalendar final : public platform::Calendar {
public:
    void addToDefault(NewEvent event, std::function<void(Result)> done) override
    {
        added.append(event);
        done(answer);
    }

    Result answer{Result::Status::added, {}};
    QList<NewEvent> added;
};

} // namespace vimsel::test
