#pragma once

#include "kit/BootClockTimer.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <variant>

namespace vimsel {

// What a time limit throws when it passes before the work ends.
class TimeoutError : public std::exception {
public:
    const char* what() const noexcept override;
    // The text shown to the user: "Timed out.".
    QString description() const;
};

namespace detail {

// Runs `handler` on the main thread, later, through its event loop.
void runOnMainThread(std::function<void()> handler);
// Resumes `caller` on the thread `home` lives in: at once when called there
// (or when that thread has no event loop), else from its event loop.
void resumeAt(const QPointer<QAbstractEventDispatcher>& home, std::coroutine_handle<> caller);
// A limit in seconds as timer milliseconds: not finite or below zero is 0.
std::chrono::milliseconds timerLimit(double seconds);

// The resume-once meeting point of one race; both sides hold it.
template<typename T>
class RaceBox {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Outcome = std::variant<Value, std::exception_ptr>;

    // Made on the caller's thread, where the caller is resumed.
    RaceBox() : m_home(QAbstractEventDispatcher::instance()) {}

    // True when this outcome decided the race. The loser's outcome is
    // dropped here.
    bool resume(Outcome outcome)
    {
        std::coroutine_handle<> caller;
        {
            std::lock_guard lock(m_lock);
            if (m_outcome)
                return false;
            m_outcome = std::move(outcome);
            caller = std::exchange(m_caller, {});
        }
        if (caller)
            resumeAt(m_home, caller);
        return true;
    }

    bool decided()
    {
        std::lock_guard lock(m_lock);
        return m_outcome.has_value();
    }

    // Parks the caller; false when the race is already decided and the
    // caller goes on at once.
    bool park(std::coroutine_handle<> caller)
    {
        std::lock_guard lock(m_lock);
        if (m_outcome)
            return false;
        m_caller = caller;
        return true;
    }

    T take()
    {
        Outcome outcome = [this] {
            std::lock_guard lock(m_lock);
            return std::move(*m_outcome);
        }();
        if (auto* error = std::get_if<std::exception_ptr>(&outcome))
            std::rethrow_exception(*error);
        if constexpr (!std::is_void_v<T>)
            return std::move(std::get<Value>(outcome));
    }

private:
    std::mutex m_lock;
    std::coroutine_handle<> m_caller;
    std::optional<Outcome> m_outcome;
    QPointer<QAbstractEventDispatcher> m_home;
};

// Holds the box by plain pointer (the race keeps it alive): GCC 12 destroys
// a braced temporary inside a co_await expression twice, so nothing in
// this awaiter may need destroying.
template<typename T>
struct RaceAwaiter {
    RaceBox<T>* box;

    bool await_ready() const { return box->decided(); }
    bool await_suspend(std::coroutine_handle<> caller) const { return box->park(caller); }
    T await_resume() const { return box->take(); }
};

template<typename Work>
auto startWork(Work& work, const std::stop_token& token)
{
    if constexpr (std::is_invocable_v<Work&, std::stop_token>)
        return work(token);
    else
        return work();
}

template<typename Work>
using WorkTask = typename std::conditional_t<std::is_invocable_v<Work&, std::stop_token>,
                                             std::invoke_result<Work&, std::stop_token>,
                                             std::invoke_result<Work&>>::type;

// The work side. `work` lives in this frame for as long as its task runs.
template<typename T, typename Work>
QCoro::Task<> runWork(std::shared_ptr<RaceBox<T>> box, Work work, std::stop_token token)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await startWork(work, token);
            box->resume(std::monostate{});
        } else {
            box->resume(co_await startWork(work, token));
        }
    } catch (...) {
        box->resume(std::current_exception());
    }
}

// The deadline side, on the continuous clock (a suspend counts). When the
// work wins, it sleeps on and ends quietly.
template<typename T>
QCoro::Task<> runTimer(std::shared_ptr<RaceBox<T>> box, std::chrono::milliseconds limit,
                       std::function<void()> onTimeout, std::stop_source stop)
{
    co_await sleepOnBootClock(limit);
    if (!box->resume(std::make_exception_ptr(TimeoutError())))
        co_return;
    runOnMainThread([onTimeout = std::move(onTimeout), stop]() mutable {
        if (onTimeout)
            onTimeout();
        stop.request_stop();
    });
}

} // namespace detail

// Runs `work` against a limit of `seconds`. The caller gets the work's
// value or its error unchanged, or TimeoutError when the limit passes first;
// it is resumed exactly once, on its own thread, and whatever the other
// side produces later is dropped. On a time-out `onTimeout` runs on the main
// thread after the caller has been resumed, and then the work is asked to
// stop through the std::stop_token it may take as its argument; work that
// ignores it runs on in the background. The caller's thread needs an event
// loop.
//
// With GCC 12, name capturing lambdas before the co_await: a lambda written
// inside a co_await expression is destroyed twice.
//     auto work = [this](std::stop_token stop) -> QCoro::Task<QString> { ... };
//     const QString text = co_await raceTimeout(20, onTimeout, work);
template<typename Work, typename T = typename detail::WorkTask<Work>::value_type>
QCoro::Task<T> raceTimeout(double seconds, std::function<void()> onTimeout, Work work)
{
    auto box = std::make_shared<detail::RaceBox<T>>();
    std::stop_source stop;
    detail::runWork<T>(box, std::move(work), stop.get_token());
    detail::runTimer<T>(box, detail::timerLimit(seconds), std::move(onTimeout), stop);
    if constexpr (std::is_void_v<T>)
        co_await detail::RaceAwaiter<T>{box.get()};
    else
        co_return co_await detail::RaceAwaiter<T>{box.get()};
}

} // namespace vimsel
