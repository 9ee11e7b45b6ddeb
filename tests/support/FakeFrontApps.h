#pragma once

#include "platform/FrontApps.h"

#include <QList>

#include <functional>

namespace vimsel::test {

// The front app is what the test sets; activation works unless `refuse`.
class FakeFrontApps final : public platform::FrontApps {
public:
    std::optional<App> front;
    bool refuse = false;
    QList<App> activations;
    std::function<void()> changed;

    // Another window in front, told as the session tells it.
    void bringToFront(std::optional<App> app)
    {
        front = std::move(app);
        if (changed)
            changed();
    }
    void watchChanges(std::function<void()> notice) override { changed = std::move(notice); }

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
