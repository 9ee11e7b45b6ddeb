#pragma once

namespace vimsel {

// The deck of finished job results.
class ResultDeck {
public:
    virtual ~ResultDeck() = default;
};

} // namespace vimsel
