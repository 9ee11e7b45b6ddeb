#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// What makes an agent step need the user's consent.
class AgentRisk {
public:
    // Sending, buying, deleting, signing in and the like.
    static bool isRiskyText(const QString& text);
    // A page (or window) where Enter submits: checkout, payment, place
    // order, compose, reply, post, send.
    static bool isSubmitText(const QString& text);
    // Return or Enter in front of a terminal, or of a window whose title or
    // text reads like a submit form or cannot be read (none).
    static bool enterIsRisky(bool terminalInFront, const std::optional<QString>& windowText);
};

} // namespace vimsel
