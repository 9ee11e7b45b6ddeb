#pragma once

#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <ctime>

namespace vimsel::bench {

// The calling thread's CPU time so far, in seconds.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop until `window` swaps its next frame; false when none
// came within `ms`.
inline bool nextFrame(QQuickWindow& window, int ms = 5000)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    return swapped.wait(ms);
}

// Runs the event loop for `seconds` and gives the GUI thread's CPU time per
// frame that `window` swapped meanwhile, in milliseconds; 0 without frames.
// The loop sleeps between events, so waiting costs nothing.
inline double guiMsPerFrame(QQuickWindow& window, double seconds)
{
    // Counted on the render thread, where the window swaps.
    std::atomic<int> frames = 0;
    const QMetaObject::Connection counter =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    const double start = threadCpuSeconds();
    loop.exec();
    const double used = threadCpuSeconds() - start;
    QObject::disconnect(counter);
    return frames > 0 ? used * 1000 / frames.load() : 0;
}

} // namespace vimsel::bench
