#include "kit/mark/ReduceMotion.h"

namespace vimsel {

namespace {
bool g_reduceMotion = false;
}

bool reduceMotion()
{
    return g_reduceMotion;
}

void setReduceMotion(bool on)
{
    g_reduceMotion = on;
}

} // namespace vimsel
