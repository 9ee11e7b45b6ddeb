#pragma once

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>

#include <atomic>

namespace vimsel::test {

// Holds the next frame of a window's render thread until `content` is
// destroyed, or for two seconds (as long as a window going first waits for
// its render thread to stop), and tells whether `content` went while that
// frame was still being drawn. Content a frame reads must go only once the
// window's render thread has stopped. Outlives the window.
class HeldFrame : public QObject {
public:
    HeldFrame(QQuickWindow& window, QObject& content)
    {
        connect(&content, &QObject::destroyed, this, [this] {
            m_goneInFrame = m_inFrame.load();
            m_gone.release();
        }, Qt::DirectConnection);
        connect(&window, &QQuickWindow::beforeRendering, this, [this] {
            if (!m_hold.exchange(false))
                return;
            m_inFrame = true;
            m_held.release();
            m_gone.tryAcquire(1, 2000);
        }, Qt::DirectConnection);
        connect(&window, &QQuickWindow::afterRendering, this, [this] { m_inFrame = false; }, Qt::DirectConnection);
        window.update();
    }

    // The render thread is in the held frame, or was.
    bool held() const { return m_held.available() > 0; }
    bool goneInFrame() const { return m_goneInFrame; }

private:
    std::atomic_bool m_hold{true};
    std::atomic_bool m_inFrame{false};
    std::atomic_bool m_goneInFrame{false};
    QSemaphore m_held;
    QSemaphore m_gone;
};

} // namespace vimsel::test
