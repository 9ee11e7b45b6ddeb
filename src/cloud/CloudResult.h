/*
 * Holds either a value or a CloudError, so that coroutines can return both through one type. The
 * general template keeps them in a variant whose index tells success from failure; the void form
 * needs just an optional error. Callers test ok() before they read value() or error().
 */
#pragma once

#include "cloud/CloudError.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vimsel {

// The outcome of an account request: a value or the error it failed with.
template <typename T>
class [[nodiscard]] CloudResult {
public:
    // Like std::expected, an empty value (waiting helpers need one).
    CloudResult() requires std::is_default_constructible_v<T> : m_state(std::in_place_index<0>) {}
    CloudResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    CloudResult(CloudError error) : m_state(std::in_place_index<1>, std::move(error)) {}
    // Lets a function return a bare CloudFailure: the language applies just one user-defined
    // conversion implicitly, and going through CloudError would take two.
    CloudResult(CloudFailure failure) : CloudResult(CloudError(std::move(failure))) {}
    CloudResult(TransportError error) : CloudResult(CloudError(std::move(error))) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // std::get throws std::bad_variant_access when the result holds an error.
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const& { return value(); }

    const CloudError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, CloudError> m_state;
};

template <>
class [[nodiscard]] CloudResult<void> {
public:
    // A default-constructed result means success, so "co_return {}" reports that all went well.
    CloudResult() = default;
    CloudResult(CloudError error) : m_error(std::move(error)) {}
    CloudResult(CloudFailure failure) : m_error(CloudError(std::move(failure))) {}
    CloudResult(TransportError error) : m_error(CloudError(std::move(error))) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Requires ok() to be false, as dereferencing an empty optional is undefined.
    const CloudError& error() const { return *m_error; }

private:
    std::optional<CloudError> m_error;
};

} // namespace vimsel
