#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>

class QQuickWindow;

namespace vimsel {

// Holds a window's update requests while its render thread draws a frame,
// and asks again once the frame is swapped: the threaded render loop's
// synchronisation would otherwise wait on the GUI thread for the whole of a
// slow frame (a 3-D scene on a software renderer). Lives as long as the
// window, as its child.
class FramePacing final : public QObject {
public:
    explicit FramePacing(QQuickWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void swapped();

    QQuickWindow& m_window;
    // Written on the render thread.
    std::atomic<bool> m_drawing{false};
    bool m_held = false;
    // A frame that never says it was swapped (a grab) holds updates no longer.
    QTimer m_holdLimit;
};

} // namespace vimsel
