#pragma once

namespace vimsel::platform {

// Hands the free pages of the process's heap back to the system. The C
// library keeps freed memory for reuse, so after a large structure goes
// (a closed 3-D scene) the process would stay as large as it was.
void trimHeap();

// Gives every block of 1 MiB or more its own mapping, unmapped when it is
// freed, for the rest of the process. The C library otherwise raises that
// bound to the largest block freed so far and keeps the next ones in its
// heap, where a burst of large blocks (request bodies) stays resident
// after they are freed, between the blocks still in use.
void keepLargeBlocksMapped();

} // namespace vimsel::platform
