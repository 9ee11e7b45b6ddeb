/*
 * Each check copies the pointer and process number into a lambda, runs the blocking read there
 * through offMainThread, and returns a task that yields the answer to whoever awaits it.
 */
#include "screen/api/FocusChecks.h"

#include "kit/OffMainThread.h"

namespace vimsel {

QCoro::Task<std::optional<QString>> FocusChecks::windowTitle(ScreenReading* screen, qint64 pid)
{
    return offMainThread<std::optional<QString>>([screen, pid] { return screen->focusedWindowTitle(pid); });
}

QCoro::Task<bool> FocusChecks::textEntry(ScreenReading* screen, qint64 pid)
{
    return offMainThread<bool>([screen, pid] { return screen->focusIsTextEntry(pid); });
}

QCoro::Task<bool> FocusChecks::searchField(ScreenReading* screen, qint64 pid)
{
    return offMainThread<bool>([screen, pid] { return screen->focusIsSearchField(pid); });
}

} // namespace vimsel
