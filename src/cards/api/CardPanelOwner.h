#pragma once

class QWindow;

namespace vimsel {

// A shared card whose panel may be on the notch stack: the answer card and
// the follow-up strip.
class CardPanelOwner {
public:
    virtual ~CardPanelOwner() = default;
    // The card's panel, when it has one.
    virtual QWindow* panel() const = 0;
};

} // namespace vimsel
