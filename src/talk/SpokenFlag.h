#pragma once

namespace vimsel {

// Set by the speech queue once a line has finished or was refused.
struct SpokenFlag {
    bool done = false;
};

} // namespace vimsel
