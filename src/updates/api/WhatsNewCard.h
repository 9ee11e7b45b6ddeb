#pragma once

namespace vimsel {

// The card shown once after an update.
class WhatsNewCard {
public:
    virtual ~WhatsNewCard() = default;
    virtual void showIfUpdated() = 0;
};

} // namespace vimsel
