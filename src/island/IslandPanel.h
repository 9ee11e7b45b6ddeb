#pragma once

#include "island/IslandWindow.h"

#include <QUrl>

#include <memory>

class QQmlEngine;

namespace vimsel {

class IslandViewModel;
class NotchCardPanel;

// The island's panel: one overlay window of the notch's kind (frameless,
// never focused, on top, bypassing the window manager), 640 × 400, hosting
// the island view; clicks land in the region the controller gives, and
// without a compositor the window is cut to the island it draws. The window
// and its scene are made by prepare() or the first show, not with the panel.
class IslandPanel final : public IslandWindow {
public:
    static const QUrl view;

    IslandPanel(QQmlEngine& engine, std::unique_ptr<IslandViewModel> model);
    ~IslandPanel() override;

    // None until prepared or first shown.
    NotchCardPanel* window() const { return m_window.get(); }
    IslandViewModel* model() const { return m_model.get(); }

    void prepare() override;
    bool onScreen() const override;
    void orderFront() override;
    void orderOut() override;
    QRect frame() const override;
    void moveTo(const QPoint& topLeft) override;
    void rebuild() override;
    void setInputRegion(const QList<QRect>& region) override;
    double opacity() const override;
    bool exposed() const override;

private:
    void make();

    QQmlEngine& m_engine;
    std::unique_ptr<IslandViewModel> m_model;
    std::unique_ptr<NotchCardPanel> m_window;
    QPoint m_topLeft;
    QList<QRect> m_input;
};

} // namespace vimsel
