#include "platform/HeapTrim.h"

#include <malloc.h>

namespace vimsel::platform {

void trimHeap()
{
    ::malloc_trim(0);
}

} // namespace vimsel::platform
