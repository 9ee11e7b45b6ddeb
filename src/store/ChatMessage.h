#pragma once

#include <QString>

namespace vimsel {

// One message of an AI request's history.
struct ChatMessage {
    QString role; // "user" or "assistant"
    QString text;

    bool operator==(const ChatMessage&) const = default;
};

} // namespace vimsel
