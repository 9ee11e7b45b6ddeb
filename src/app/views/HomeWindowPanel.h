#pragma once

#include "app/views/ClosedWindows.h"
#include "app/views/HomeModel.h"
#include "app/views/WindowKeys.h"
#include "notch/api/HomePanel.h"

#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace vimsel {

// The home window: it gives the taskbar presence of "showInDock", and it
// keeps the application usable where the desktop has no tray. Built when
// shown, destroyed with its scene once closed.
class HomeWindowPanel {
public:
    explicit HomeWindowPanel(QQmlEngine& engine);
    ~HomeWindowPanel();

    HomeModel& model() { return m_model; }
    QQuickWindow* window() const { return m_window; }

    void show(bool open, HomePanel::Page page);
    // Shows it behind the window in front, without taking the focus.
    void showBehind();
    // Hides it, or shows it when hidden or without a tray.
    void toggle();

    // Ctrl+Q and Ctrl+, of the window; Ctrl+W closes it.
    void setKeys(WindowKeys::Actions keys) { m_keys = std::move(keys); }

    // Shows the window in the taskbar, minimised when it was not up.
    void showInTaskbar();
    void hide();

private:
    void build();
    void retire();

    QQmlEngine& m_engine;
    HomeModel m_model;
    WindowKeys::Actions m_keys;
    QPointer<QQuickWindow> m_window;
    // Only the launch's first show leaves the raise to the window manager.
    bool m_shownBefore = false;
    // Last, so that closed windows go before what their bindings read.
    ClosedWindows m_closed;
};

} // namespace vimsel
