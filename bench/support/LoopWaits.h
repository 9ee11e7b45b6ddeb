#pragma once

// Runs the GUI thread's event loop for a time, or until something holds.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vimsel::bench {

// Lets the loop run for `ms`.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the loop until `done`, for at most `ms`; false when it never came.
template<typename Done>
bool waitFor(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the loop until `done`, for at most `ms`, asleep until each event:
// `done` must turn true in answer to one (a signal, a process's output).
// The loop answers at once, as the application's own does; false when
// `done` never came.
template<typename Done>
bool waitForEvent(Done done, int ms)
{
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(ms);
    while (!done()) {
        if (!limit.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace vimsel::bench
