#pragma once

#include "app/views/HomeModel.h"
#include "notch/api/HomePanel.h"

#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace vimsel {

// The home window standing in for the home panel: a reopen toggles it, it
// gives the taskbar presence of "showInDock", and it keeps the application
// usable where the desktop has no tray.
class HomeWindowPanel : public HomePanel {
public:
    explicit HomeWindowPanel(QQmlEngine& engine);
    ~HomeWindowPanel() override;

    HomeModel& model() { return m_model; }
    QQuickWindow* window() const { return m_window; }

    // The morning brief comes with the home panel's suggestions.
    void showMorningBrief() override {}
    void show(bool open, Page page) override;
    void toggle() override;

    // Shows the window in the taskbar, minimised when it was not up.
    void showInTaskbar();
    void hide();

private:
    void build();

    QQmlEngine& m_engine;
    HomeModel m_model;
    QPointer<QQuickWindow> m_window;
};

} // namespace vimsel
