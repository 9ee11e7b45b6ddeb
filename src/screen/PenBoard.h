#pragma once

#include "platform/Clock.h"
#include "screen/BoardCanvas.h"
#include "screen/InkStage.h"
#include "screen/api/DrawingBoard.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vimsel {

// The drawing board on the ink stage of the display under the pointer:
// while the pen is out the stage takes the pointer and shows a crosshair;
// the meaningful strokes stay on screen and go with the next question.
class PenBoard final : public QObject, public DrawingBoard {
    Q_OBJECT

public:
    struct Dependencies {
        InkStage* stage = nullptr;
        platform::Clock* clock = nullptr;
        std::function<QPointF()> pointer;
        // Every change of hasMarks refreshes the clear tray.
        std::function<void()> refreshClearTray;
        std::function<void(const QString&)> log;
    };

    explicit PenBoard(Dependencies dependencies, QObject* parent = nullptr);
    ~PenBoard() override;

    bool isDrawing() const override { return m_drawing; }
    bool hasMarks() const override { return m_hasMarks; }
    void penOut(bool followsPointer) override;
    void penAway(double clearAfter, bool keep) override;
    void clear() override;
    QList<Stroke> currentStrokes() override;
    QList<Stroke> strokesForQuestion() override;
    std::optional<QRectF> drawnScreenFrame() const override;

    // Moves the tip to the pointer while the button is up.
    void followPointer();
    BoardCanvas* canvas() const { return m_canvas.get(); }
    bool clearPending() const { return m_clearTimer != nullptr; }

private:
    void strokesChanged();
    void setHasMarks(bool marks);
    QList<Stroke> handedOut() const;
    void releasePointer();
    void log(const QString& line) const;

    Dependencies m_deps;
    bool m_drawing = false;
    bool m_hasMarks = false;
    std::unique_ptr<platform::Clock::Timer> m_clearTimer;
    std::unique_ptr<BoardCanvas> m_canvas;
    InkStage::Stage* m_on = nullptr;
    QPointer<QQuickItem> m_onRoot;
    QTimer m_moveTimer;
    std::optional<QPointF> m_lastPointer;
};

} // namespace vimsel
