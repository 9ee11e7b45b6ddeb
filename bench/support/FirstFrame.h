#pragma once

#include <QElapsedTimer>
#include <QImage>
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

// Whether a picture of a window over a transparent background shows
// anything: a pixel that is not wholly transparent.
inline bool drawsSomething(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) > 0)
                return true;
    }
    return false;
}

} // namespace vimsel::bench
