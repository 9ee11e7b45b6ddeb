#pragma once

#include "screen/InkStage.h"
#include "screen/InkStageWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

#include <optional>

namespace vimsel {

class OverlayPresenter;

// A display's ink stage as an overlay window (see OverlayPresenter): it
// takes no clicks unless a drawing takes the pointer, and rises whenever
// ink appears on it. While steps run they are called once a refresh of its
// screen by a timer, not by the window's swaps: a step that changes
// nothing drawn costs no frame, and what a step changes is drawn by the
// window's own update.
class InkStageOverlay final : public QQuickWindow, public InkStageWindow {
    Q_OBJECT

public:
    explicit InkStageOverlay(const InkDisplay& display);
    ~InkStageOverlay() override;

    QQuickItem* root() override { return contentItem(); }
    void setFramesWanted(bool wanted) override;
    void setOnFrame(std::function<void(double)> onFrame) override { m_onFrame = std::move(onFrame); }
    void setTakesPointer(bool takes) override;

    OverlayPresenter& presenter() { return m_presenter; }

    // What the stage needs of the desktop: the screens as they are now, each
    // made into an overlay; `changed` runs on every screen change.
    static InkStage::Dependencies dependencies();
    static void followScreens(InkStage& stage);

private:
    void scheduleFrame();
    void frame();
    void raiseOnInk();

    OverlayPresenter& m_presenter;
    std::function<void(double)> m_onFrame;
    QElapsedTimer m_time;
    QTimer m_refresh;
    // When the last step ran, on `m_time`; none yet.
    std::optional<qint64> m_lastStep;
    bool m_wanted = false;
    bool m_takesPointer = false;
    bool m_hadInk = false;
};

} // namespace vimsel
