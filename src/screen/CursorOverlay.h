#pragma once

#include "screen/CursorWindow.h"

#include <QQuickWindow>

namespace vimsel {

class OverlayPresenter;

// The companion cursor's window as an overlay (see OverlayPresenter): it
// takes no clicks and is cut to what it draws without a compositor.
class CursorOverlay final : public QQuickWindow, public CursorWindow {
    Q_OBJECT

public:
    CursorOverlay();
    ~CursorOverlay() override;

    QQuickItem* root() override { return contentItem(); }
    void place(const QRect& geometry) override;
    QRect geometry() const override { return QQuickWindow::geometry(); }
    void setShown(bool shown) override;

private:
    OverlayPresenter& m_presenter;
};

} // namespace vimsel
