#pragma once

#include "cloud/CloudError.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace vimsel {

// What an AI task over recordings and meetings can fail with: its own
// failures, or the account request's error passed on unchanged.
class AIError {
public:
    enum class Kind {
        // Not signed in: no AI request can be made.
        unavailable,
        // The notes reply holds no usable JSON.
        unreadable,
    };

    AIError(Kind kind) : m_error(kind) {}
    AIError(CloudError error) : m_error(std::move(error)) {}

    std::optional<Kind> kind() const;
    const CloudError* cloud() const { return std::get_if<CloudError>(&m_error); }

    // The sentence shown to the user.
    QString description() const;

    bool operator==(const AIError&) const = default;

private:
    std::variant<Kind, CloudError> m_error;
};

// The outcome of an AI task: a value or the error it failed with.
template <typename T>
class [[nodiscard]] AIResult {
public:
    // Like std::expected, an empty value (waiting helpers need one).
    AIResult() requires std::is_default_constructible_v<T> : m_state(std::in_place_index<0>) {}
    AIResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    AIResult(AIError error) : m_state(std::in_place_index<1>, std::move(error)) {}
    AIResult(AIError::Kind kind) : AIResult(AIError(kind)) {}
    AIResult(CloudError error) : AIResult(AIError(std::move(error))) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T* operator->() const { return &value(); }
    const AIError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, AIError> m_state;
};

} // namespace vimsel
