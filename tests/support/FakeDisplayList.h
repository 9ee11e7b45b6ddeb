#pragma once

#include "platform/DisplayList.h"

namespace vimsel::test {

// One 1512 × 982 built-in display unless the test sets others.
class FakeDisplayList final : public platform::DisplayList {
public:
    std::vector<Display> list{{1, QStringLiteral("eDP-1"), QRect(0, 0, 1512, 982), true, true}};
    std::optional<QPoint> at = QPoint(10, 10);

    std::vector<Display> displays() override { return list; }
    std::optional<QPoint> pointer() override { return at; }
};

} // namespace vimsel::test
