#pragma once

#include <QImage>
#include <QSize>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace vimsel {

// A Qt Quick window that draws only into pictures: through the process's
// scene graph on OpenGL, or on the software renderer when that is the
// backend (which cannot draw 3-D scenes). Main thread.
class OffscreenQuickWindow {
public:
    OffscreenQuickWindow(QSize size, qreal pixelRatio);
    ~OffscreenQuickWindow();
    OffscreenQuickWindow(const OffscreenQuickWindow&) = delete;
    OffscreenQuickWindow& operator=(const OffscreenQuickWindow&) = delete;

    // False when no graphics could be set up for it.
    bool ready() const;
    bool software() const;
    QQuickWindow& window();
    // What it shows, filling it; owned, and gone before the graphics are.
    void setContent(std::unique_ptr<QQuickItem> item);
    // Polishes, syncs and draws one frame and returns it at the pixel
    // ratio; null when it could not be drawn.
    QImage render();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace vimsel
