#pragma once

#include "platform/TrayHost.h"

namespace vimsel::test {

// Answers what the test sets.
class FakeTrayHost : public platform::TrayHost {
public:
    bool recoloursSymbolicIcons() override { return recolours; }
    std::optional<QColor> textColour() override { return colour; }

    bool recolours = false;
    std::optional<QColor> colour;
};

} // namespace vimsel::test
