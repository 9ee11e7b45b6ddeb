#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>

#include <atomic>
#include <functional>

namespace vimsel::bench {

// The first frame of `window` swapped after a synchronisation that found
// `holds()` true (read on the render thread while the GUI thread waits).
class FirstFrame {
public:
    FirstFrame(QQuickWindow& window, std::function<bool()> holds, const QElapsedTimer& since)
    {
        m_synced = QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [this, holds] {
            if (!m_holding)
                m_holding = holds();
        }, Qt::DirectConnection);
        m_swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this, &since] {
            if (m_holding && m_at < 0)
                m_at = since.nsecsElapsed();
        }, Qt::DirectConnection);
    }
    ~FirstFrame()
    {
        QObject::disconnect(m_synced);
        QObject::disconnect(m_swapped);
    }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;
    // Milliseconds from the start, or below 0 before it came.
    double ms() const { return double(m_at.load()) / 1e6; }
    bool came() const { return m_at.load() >= 0; }

private:
    std::atomic<bool> m_holding{false};
    std::atomic<qint64> m_at{-1};
    QMetaObject::Connection m_synced;
    QMetaObject::Connection m_swapped;
};

} // namespace vimsel::bench
