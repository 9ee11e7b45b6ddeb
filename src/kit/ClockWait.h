#pragma once

#include "kit/Latch.h"
#include "platform/Clock.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace vimsel {

// Resumes the caller `seconds` later on `clock` (main thread).
QCoro::Task<> waitOn(platform::Clock& clock, double seconds);

namespace detail {

template<typename T>
struct DeadlineRace {
    bool decided = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::shared_ptr<Latch> latch = std::make_shared<Latch>();

    void settle(std::optional<T> outcome, std::exception_ptr failure)
    {
        if (decided)
            return;
        decided = true;
        value = std::move(outcome);
        error = std::move(failure);
        latch->open();
    }
};

template<typename T>
QCoro::Task<> runBeforeDeadline(std::shared_ptr<DeadlineRace<T>> race, QCoro::Task<T> work)
{
    try {
        T value = co_await std::move(work);
        race->settle(std::move(value), nullptr);
    } catch (...) {
        race->settle(std::nullopt, std::current_exception());
    }
}

template<typename T>
QCoro::Task<> deadlineTimer(std::shared_ptr<DeadlineRace<T>> race, platform::Clock& clock, double seconds)
{
    co_await waitOn(clock, seconds);
    race->settle(std::nullopt, nullptr);
}

} // namespace detail

// The work's value, or none when `seconds` pass on `clock` first; the
// work's error is rethrown. A late result is dropped. Main thread.
template<typename T>
QCoro::Task<std::optional<T>> beforeDeadline(platform::Clock& clock, double seconds, QCoro::Task<T> work)
{
    auto race = std::make_shared<detail::DeadlineRace<T>>();
    detail::runBeforeDeadline<T>(race, std::move(work));
    detail::deadlineTimer<T>(race, clock, seconds);
    co_await race->latch->wait();
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(race->value);
}

} // namespace vimsel
