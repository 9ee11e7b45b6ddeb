#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vimsel::test {

// Runs the event loop until the task ends and returns its value or rethrows
// its exception (QCoro::waitFor loses exceptions). Throws std::runtime_error
// when the task has not ended after `timeoutMs`.
template <class T>
T awaitTask(QCoro::Task<T>&& task, int timeoutMs = 60'000)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> result;
    auto runner = [](QCoro::Task<T> inner, QEventLoop& l, bool& d, std::exception_ptr& e,
                     std::optional<Stored>& r) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                r = true;
            } else {
                r = co_await std::move(inner);
            }
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        l.quit();
    };
    auto running = runner(std::move(task), loop, done, error, result);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("the task did not end in time");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace vimsel::test
