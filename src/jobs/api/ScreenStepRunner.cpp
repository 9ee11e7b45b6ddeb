#include "jobs/api/ScreenStepRunner.h"

namespace vimsel {

namespace {
ScreenStepRunner& runner()
{
    static ScreenStepRunner hook;
    return hook;
}
} // namespace

const ScreenStepRunner& screenStepRunner()
{
    return runner();
}

void setScreenStepRunner(ScreenStepRunner hook)
{
    runner() = std::move(hook);
}

} // namespace vimsel
