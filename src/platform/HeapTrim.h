#pragma once

namespace vimsel::platform {

// Hands the free pages of the process's heap back to the system. The C
// library keeps freed memory for reuse, so after a large structure goes
// (a closed 3-D scene) the process would stay as large as it was.
void trimHeap();

} // namespace vimsel::platform
