#include "kit/mark/RendersStill.h"

namespace vimsel {

namespace {
bool g_rendersStill = false;
}

bool rendersStill()
{
    return g_rendersStill;
}

void setRendersStill(bool on)
{
    g_rendersStill = on;
}

} // namespace vimsel
