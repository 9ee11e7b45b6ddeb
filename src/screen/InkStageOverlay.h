#pragma once

#include "screen/InkStage.h"
#include "screen/InkStageWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

namespace vimsel {

namespace platform {
class OverlayShaping;
}

// A display's ink stage as an overlay window: it takes no clicks, rises
// whenever ink appears on it, and without a compositor it is cut to the
// boxes of what it draws. Its frames are the
// window's own swaps, asked for while steps run.
class InkStageOverlay final : public QQuickWindow, public InkStageWindow {
    Q_OBJECT

public:
    InkStageOverlay(const InkDisplay& display, platform::OverlayShaping* shaping);
    ~InkStageOverlay() override;

    QQuickItem* root() override { return contentItem(); }
    void setFramesWanted(bool wanted) override;
    void setOnFrame(std::function<void(double)> onFrame) override { m_onFrame = std::move(onFrame); }
    void setTakesPointer(bool takes) override;

    // The drawn boxes, window-local, in whole pixels of the top-left space.
    QList<QRect> drawnBoxes() const;

    // What the stage needs of the desktop: the screens as they are now, each
    // made into an overlay; `changed` runs on every screen change.
    static InkStage::Dependencies dependencies(platform::OverlayShaping* shaping);
    static void followScreens(InkStage& stage);

private:
    void frame();
    void reshape();

    QPointer<platform::OverlayShaping> m_shaping;
    std::function<void(double)> m_onFrame;
    QElapsedTimer m_time;
    QTimer m_stall;
    QList<QRect> m_bounding;
    bool m_boundingSet = false;
    bool m_wanted = false;
    bool m_takesPointer = false;
    bool m_hadInk = false;
};

} // namespace vimsel
