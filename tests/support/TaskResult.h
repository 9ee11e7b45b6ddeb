#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace vimsel::test {

// The outcome of a coroutine run to its end on this thread's event loop.
// (QCoro::waitFor never returns when the task throws.)
template <class T>
struct TaskResult {
    std::optional<T> value;
    std::exception_ptr error;
};

template <>
struct TaskResult<void> {
    bool done = false;
    std::exception_ptr error;
};

namespace detail {
template <class T>
QCoro::Task<TaskResult<T>> settle(QCoro::Task<T> task)
{
    TaskResult<T> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result.done = true;
        } else {
            result.value = co_await task;
        }
    } catch (...) {
        result.error = std::current_exception();
    }
    co_return result;
}
} // namespace detail

template <class T>
TaskResult<T> runTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(detail::settle(std::move(task)));
}

} // namespace vimsel::test
