#pragma once

class QObject;
class QQmlEngine;

namespace vimsel {

// Hands memory freed by a closed view back to the system: once `gone` is
// destroyed, the engine drops the compiled views nothing uses any more and
// the allocator returns its free pages. Main thread.
void returnFreedMemoryWhenGone(QObject* gone, QQmlEngine* engine = nullptr);

} // namespace vimsel
