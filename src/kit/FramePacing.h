#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <vector>

class QQuickWindow;

namespace vimsel {

// Keeps a window with slow frames (a 3-D scene on a software renderer) from
// stopping the GUI thread, which Qt's threaded render loop makes wait for
// the render thread in two places:
// - a synchronisation while a frame is drawn waits for the whole frame: the
//   window's update requests are held while its render thread draws, and
//   asked again once the frame is swapped;
// - every expose waits for a whole new frame to be swapped: once the window
//   draws, a later expose of it asks for a frame instead. Its first expose
//   still waits for its first frame, which should therefore be cheap: heavy
//   content joins a frame or two later (`afterNextFrame`), when only the
//   synchronisation waits.
// Lives as long as the window, as its child.
class FramePacing final : public QObject {
public:
    explicit FramePacing(QQuickWindow& window);

    // The window has swapped a frame since it was made.
    bool drawn() const { return m_drawn; }
    // Runs `then` on the GUI thread once the window swapped its next frame,
    // which it asks for: a frame synchronised after this call, not one
    // swapped before whose notice is still on its way.
    void afterNextFrame(std::function<void()> then);
    // A new window comes in over its first frames: `first` runs after the
    // next frame, `second` after the one after it; neither once `owner`,
    // what they change, is gone.
    void comeIn(QObject* owner, std::function<void()> first, std::function<void()> second);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Waiting {
        std::function<void()> then;
        // The synchronisations begun when it was asked.
        quint64 after = 0;
    };

    // `frame`: the synchronisations begun when it was swapped.
    void swapped(quint64 frame);
    // Asks again for the update held back, if any.
    void release();

    QQuickWindow& m_window;
    // Written on the render thread.
    std::atomic<bool> m_drawing{false};
    std::atomic<quint64> m_syncs{0};
    bool m_held = false;
    bool m_exposed = false;
    bool m_drawn = false;
    std::vector<Waiting> m_afterNext;
    // A frame that never says it was swapped (a grab) holds updates no longer.
    QTimer m_holdLimit;
};

} // namespace vimsel
