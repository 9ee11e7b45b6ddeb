#pragma once

#include "app/views/ClosedWindows.h"
#include "app/views/HomeModel.h"
#include "app/views/WindowKeys.h"
#include "notch/api/HomePanel.h"

#include <QPointer>
#include <QQuickWindow>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QQmlEngine;

namespace vimsel {

// The home window: it gives the taskbar presence of "showInDock", and it
// keeps the application usable where the desktop has no tray. Built when
// shown, destroyed with its scene once closed.
class HomeWindowPanel {
public:
    explicit HomeWindowPanel(QQmlEngine& engine);
    ~HomeWindowPanel();

    // Its size when it opens; never below its minimum, as the QML has it.
    static constexpr QSize openingSize{420, 640};

    HomeModel& model() { return m_model; }
    QQuickWindow* window() const { return m_window; }
    // Where the window stands, or will stand when it opens: its frame at
    // the top right of the usable area of the screen under the pointer,
    // wholly on it and apart from the windows shown.
    QRect plannedFrame() const;

    void show(bool open, HomePanel::Page page);
    // Shows it behind the window in front, without taking the focus.
    void showBehind();
    // Hides it, or shows it when hidden or without a tray.
    void toggle();

    // What it keeps apart from beside the windows shown (the drawn notch,
    // the helpers' rail).
    void setKeptClear(std::function<QList<QRect>()> kept) { m_keptClear = std::move(kept); }

    // Ctrl+Q and Ctrl+, of the window; Ctrl+W closes it.
    void setKeys(WindowKeys::Actions keys) { m_keys = std::move(keys); }

    // Shows the window in the taskbar, minimised when it was not up.
    void showInTaskbar();
    void hide();

private:
    // Where the window would open: its wish (the top right of the screen
    // under the pointer) and what it keeps apart from there.
    struct Plan {
        QRect area;
        QRect wanted;
        QMargins frame;
        QSize minimum;
        QList<QRect> keptClear;
    };
    std::optional<Plan> plan() const;
    void build();
    // Puts a window that is not up yet where plannedFrame() says, a window
    // that steps aside moved for it where only that makes room.
    void place();
    void retire();

    QQmlEngine& m_engine;
    HomeModel m_model;
    WindowKeys::Actions m_keys;
    std::function<QList<QRect>()> m_keptClear;
    QPointer<QQuickWindow> m_window;
    // Only the launch's first show leaves the raise to the window manager.
    bool m_shownBefore = false;
    // Last, so that closed windows go before what their bindings read.
    ClosedWindows m_closed;
};

} // namespace vimsel
