#pragma once

#include <memory>

class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;

namespace vimsel {

// A Qt Quick window that is never shown nor drawn, for measuring items:
// they are laid out as a frame lays them out, only what asked for it since
// the last time and again until nothing asks. Main thread.
class LayoutWindow {
public:
    LayoutWindow();
    ~LayoutWindow();
    LayoutWindow(const LayoutWindow&) = delete;
    LayoutWindow& operator=(const LayoutWindow&) = delete;

    // The parent of what it measures; its children go with the window.
    QQuickItem* contentItem() const;
    void layOut();

private:
    std::unique_ptr<QQuickRenderControl> m_control;
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace vimsel
