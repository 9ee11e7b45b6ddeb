#pragma once

#include "platform/TextRecognizer.h"

#include <QList>

namespace vimsel::test {

// Gives `lines` for every picture (none when the budget is 0 or less) and
// records the budgets it was given.
class FakeTextRecognizer final : public platform::TextRecognizer {
public:
    std::vector<Line> lines;
    bool installed = true;
    QList<double> budgets;
    QList<QSize> sizes;

    bool available() const override { return installed; }
    QCoro::Task<std::vector<Line>> recognize(platform::ScreenImage image, double budget) override
    {
        budgets.append(budget);
        sizes.append(image.size);
        co_return budget > 0 && installed ? lines : std::vector<Line>{};
    }
};

} // namespace vimsel::test
