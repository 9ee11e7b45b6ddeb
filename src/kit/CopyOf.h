#pragma once

namespace vimsel {

// A copy of `value`, for a coroutine's co_return of what outlives it (a
// member, a cache, what a pointer reaches): QCoro 0.8's Task moves from any
// non-const lvalue it is given.
template <typename T>
T copyOf(const T& value)
{
    return value;
}

} // namespace vimsel
