#include "app/LaunchSteps.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vimsel {

void LaunchSteps::mark(const char* name)
{
    static const bool wanted = std::getenv("VIMSEL_LAUNCH_STEPS") != nullptr;
    if (!wanted)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "launch step %s %lld\n", name, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

} // namespace vimsel
