#pragma once

#include "platform/FrontApps.h"

#include <QList>

namespace vimsel::test {

// The front app is what the test sets; activation works unless `refuse`.
class FakeFrontApps final : public platform::FrontApps {
public:
    std::optional<App> front;
    bool refuse = false;
    QList<App> activations;

    std::optional<App> frontmost() override { return front; }
    QCoro::Task<bool> activate(App app, double) override
    {
        activations.append(app);
        if (!refuse)
            front = app;
        co_return !refuse;
    }
};

} // namespace vimsel::test
