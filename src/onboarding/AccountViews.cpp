#include "onboarding/AccountViews.h"

#include "cloud/CloudService.h"
#include "platform/Clock.h"

namespace vimsel {

AccountViews& AccountViews::shared()
{
    static AccountViews views;
    return views;
}

platform::Clock& AccountViews::waitClock() const
{
    return clock ? *clock : platform::Clock::system();
}

} // namespace vimsel
