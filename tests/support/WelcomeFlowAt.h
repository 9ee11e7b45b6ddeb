#pragma once

#include "FakeClock.h"

#include "onboarding/WelcomeFlow.h"

#include <memory>

namespace vimsel::test {

// A welcome flow with nothing behind it, shown on `step`: for the pages that
// only read and mark its steps.
struct WelcomeFlowAt {
    FakeClock clock;
    std::function<void(QString)> heardSlot;
    std::function<AssistantController*()> assistant;

    std::unique_ptr<WelcomeFlow> open(WelcomeStep step)
    {
        WelcomeFlow::Services services;
        services.interview.clock = &clock;
        services.interview.heard = HeardWordsSlot(&heardSlot);
        services.interview.assistant = assistant;
        services.drive.clock = &clock;
        services.drive.heard = HeardWordsSlot(&heardSlot);
        services.drive.assistant = assistant;
        auto flow = std::make_unique<WelcomeFlow>(services);
        flow->go(step);
        return flow;
    }
};

} // namespace vimsel::test
