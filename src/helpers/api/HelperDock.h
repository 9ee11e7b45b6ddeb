#pragma once

#include "kit/StartableService.h"

#include <QRect>

#include <optional>

namespace vimsel {

// The pinned-helpers rail.
class HelperDock : public StartableService {
public:
    // Shows, hides or moves the rail after its switch or the pins changed.
    virtual void refresh() = 0;
    // Where the rail rests on the screen under the pointer (its tab at the
    // screen's edge), shown or about to be; none while it stays hidden.
    virtual std::optional<QRect> restingFrame() const = 0;
};

} // namespace vimsel
