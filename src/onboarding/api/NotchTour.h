#pragma once

namespace vimsel {

// The short spoken tour of the notch and the screen edge.
class NotchTour {
public:
    virtual ~NotchTour() = default;
    // Plays from step `first` (0: the greeting; 1 skips it); a running tour
    // is stopped first.
    virtual void run(int first) = 0;
    // Ends a running tour; the cursor takes the user's setting at once.
    virtual void stop() = 0;
};

} // namespace vimsel
