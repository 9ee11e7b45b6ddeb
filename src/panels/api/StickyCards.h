#pragma once

namespace vimsel {

// The saved sticky cards.
class StickyCards {
public:
    virtual ~StickyCards() = default;
    virtual void load() = 0;
};

} // namespace vimsel
