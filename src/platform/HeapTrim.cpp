#include "platform/HeapTrim.h"

#include <malloc.h>

namespace vimsel::platform {

void trimHeap()
{
    ::malloc_trim(0);
}

void keepLargeBlocksMapped()
{
    static const bool kept = [] { return ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1; }();
    (void)kept;
}

} // namespace vimsel::platform
