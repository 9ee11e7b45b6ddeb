#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <optional>

namespace vimsel::bench {

// The GUI thread's time per frame of a window under the threaded render
// loop: its own CPU time (events, polish, animations and the bindings they
// move) plus the scene-graph synchronisation that blocks it
// (beforeSynchronizing to afterSynchronizing, on the render thread), per
// frame swapped. Waiting for the render thread to finish drawing is not
// counted: that is the render thread's time.
class GuiFrameTime {
public:
    explicit GuiFrameTime(QQuickWindow& window) : m_window(window)
    {
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [this] {
            m_syncStart = now();
            m_renderThread = QThread::currentThread() != m_window.thread();
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [this] {
            m_syncNs += now() - m_syncStart;
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            if (++m_frames == m_wanted)
                QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        }, Qt::DirectConnection);
    }
    GuiFrameTime(const GuiFrameTime&) = delete;
    GuiFrameTime& operator=(const GuiFrameTime&) = delete;

    // Runs the event loop until `frames` more frames are swapped; the time
    // per frame in milliseconds, or none when they did not come within
    // `timeoutMs`.
    std::optional<double> measure(int frames, int timeoutMs = 120000)
    {
        m_wanted = frames;
        m_frames = 0;
        m_syncNs = 0;
        QTimer::singleShot(timeoutMs, &m_loop, &QEventLoop::quit);
        const qint64 cpuStart = threadCpuNs();
        QElapsedTimer wall;
        wall.start();
        m_loop.exec();
        if (m_frames < frames)
            return std::nullopt;
        const qint64 cpu = threadCpuNs() - cpuStart;
        m_wallMs = double(wall.nsecsElapsed()) / 1e6 / double(m_frames);
        m_syncMs = double(m_syncNs) / 1e6 / double(m_frames);
        return double(cpu + m_syncNs) / 1e6 / double(m_frames);
    }

    // The wall time per frame of the last measure, in milliseconds.
    double wallMs() const { return m_wallMs; }
    // The synchronisation's share of the last measure, per frame.
    double syncMs() const { return m_syncMs; }
    // Synchronisation ran on a render thread of its own.
    bool threaded() const { return m_renderThread; }

private:
    static qint64 now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    static qint64 threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    QQuickWindow& m_window;
    std::atomic<qint64> m_syncStart{0};
    std::atomic<qint64> m_syncNs{0};
    std::atomic<int> m_frames{0};
    std::atomic<int> m_wanted{0};
    QEventLoop m_loop;
    std::atomic<bool> m_renderThread{false};
    double m_wallMs = 0;
    double m_syncMs = 0;
};

} // namespace vimsel::bench
