#include "cards/CalendarAdd.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

#include <QLocale>

#include <coroutine>
#include <memory>
#include <type_traits>

namespace vimsel {

namespace {

constexpr qint64 defaultSeconds = 1800;

// Where the calendar's answer meets the waiting task. Main thread.
struct Answer {
    std::optional<platform::Calendar::Result> result;
    std::coroutine_handle<> waiter;
};

// Holds the answer by plain pointer: GCC 12 destroys a braced awaiter in a
// co_await expression twice.
struct AnswerAwaiter {
    Answer* answer;
    bool await_ready() const noexcept { return answer->result.has_value(); }
    void await_suspend(std::coroutine_handle<> caller) noexcept { answer->waiter = caller; }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<AnswerAwaiter>);

} // namespace

QCoro::Task<ResultCardModel::CalendarOutcome> addCalendarEvent(platform::Calendar& calendar, QString title,
                                                               QDateTime start, std::optional<QDateTime> end,
                                                               std::optional<QString> location)
{
    const QString name = Graphemes::left(title.trimmed(), 200);
    if (name.isEmpty())
        co_return ResultCardModel::CalendarOutcome{false, QStringLiteral("The event needs a title.")};
    platform::Calendar::NewEvent event;
    event.title = name;
    event.start = start;
    event.end = end.value_or(start.addSecs(defaultSeconds));
    if (event.end <= start)
        event.end = start.addSecs(defaultSeconds);
    if (location && !location->trimmed().isEmpty())
        event.location = Graphemes::left(location->trimmed(), 500);

    auto answer = std::make_shared<Answer>();
    calendar.addToDefault(event, [answer](platform::Calendar::Result result) {
        answer->result = std::move(result);
        if (const auto caller = std::exchange(answer->waiter, {}))
            caller.resume();
    });
    co_await AnswerAwaiter{answer.get()};

    using Status = platform::Calendar::Result::Status;
    switch (answer->result->status) {
    case Status::added:
        co_return ResultCardModel::CalendarOutcome{
            true, QStringLiteral("Added \u201c") + OutsideText::isolated(name) + QStringLiteral("\u201d on ")
                      + QLocale::c().toString(start.toLocalTime(), QStringLiteral("ddd d MMM 'at' HH:mm"))};
    case Status::noDefaultCalendar:
        co_return ResultCardModel::CalendarOutcome{false, QStringLiteral("No writable default calendar is available.")};
    case Status::failed:
        break;
    }
    const QString message = answer->result->message;
    co_return ResultCardModel::CalendarOutcome{
        false, message.isEmpty() ? QStringLiteral("The calendar could not save the event.") : message};
}

} // namespace vimsel
