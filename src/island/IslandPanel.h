#pragma once

#include "island/IslandWindow.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class QQmlEngine;

namespace vimsel {

class IslandViewModel;
class NotchCardPanel;

namespace platform {
class OverlayShaping;
}

// The island's panel: one overlay window of the notch's kind (frameless,
// never focused, on top, bypassing the window manager), 640 × 400, hosting
// the island view; clicks and drawing are cut by X Shape regions.
class IslandPanel final : public IslandWindow {
public:
    static const QUrl view;

    // Without `shaping` (no X11), clicks pass only by Qt's input flag.
    IslandPanel(QQmlEngine& engine, std::unique_ptr<IslandViewModel> model, platform::OverlayShaping* shaping);
    ~IslandPanel() override;

    NotchCardPanel* window() const { return m_window.get(); }
    IslandViewModel* model() const { return m_model.get(); }

    bool onScreen() const override;
    void orderFront() override;
    void orderOut() override;
    QRect frame() const override;
    void moveTo(const QPoint& topLeft) override;
    void rebuild() override;
    void setInputRegion(const QList<QRect>& region) override;
    void setBoundingRegion(const QList<QRect>& region) override;
    bool compositing() const override;
    double opacity() const override;
    bool exposed() const override;

private:
    void make();

    QQmlEngine& m_engine;
    std::unique_ptr<IslandViewModel> m_model;
    QPointer<platform::OverlayShaping> m_shaping;
    std::unique_ptr<NotchCardPanel> m_window;
    QPoint m_topLeft;
    QList<QRect> m_input;
    QList<QRect> m_bounding;
};

} // namespace vimsel
