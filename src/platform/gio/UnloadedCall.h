#pragma once

#include <gio/gio.h>

#include <cstddef>
#include <type_traits>

namespace vimsel::platform {

// What a GLib-style function of a library that did not load answers: its
// result type's empty value (a null pointer, FALSE, 0 or nothing), and
// `message` in `error` for a function that takes a GError**.
template <typename Result>
Result unloadedCall(GError** error, const char* message)
{
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, message);
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

// The same for a function with no GError** parameter.
template <typename Result>
Result unloadedCall(std::nullptr_t, const char*)
{
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace vimsel::platform
