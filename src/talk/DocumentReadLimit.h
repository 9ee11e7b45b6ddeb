#pragma once

#include "kit/TimeLimit.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

namespace vimsel {

// A turn waits this long for the open document.
inline constexpr double documentReadLimit = 4.0;

// Awaits `read` for at most `limit` seconds. When the limit passes first
// the reading is cancelled through its stop token and none comes back; the
// caller goes on without the document.
template <typename T>
QCoro::Task<std::optional<T>> readDocumentWithin(double limit, std::function<QCoro::Task<T>(std::stop_token)> read)
{
    auto work = [read = std::move(read)](std::stop_token stop) -> QCoro::Task<std::optional<T>> {
        co_return co_await read(stop);
    };
    try {
        co_return co_await raceTimeout(limit, {}, std::move(work));
    } catch (const TimeoutError&) {
        co_return std::nullopt;
    }
}

} // namespace vimsel
