#pragma once

#include "kit/overlay/DrawnOutline.h"

#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>

#include <functional>
#include <optional>

namespace vimsel {

// The drawing board's canvas over one display, in stage-local points
// (y down): the strokes drawn so far and the pen tip.
class BoardCanvas : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    using Stroke = QList<QPointF>;
    static constexpr double shownLength = 10;
    static constexpr double meaningfulLength = 40;

    explicit BoardCanvas(QQuickItem* parent = nullptr);

    static double strokeLength(const Stroke& stroke);

    // The display's frame in the global top-left space.
    QRectF screenFrame;
    bool followsPointer = false;
    // Called when the last stroke has just become meaningful.
    std::function<void()> onChange;

    const QList<Stroke>& strokes() const { return m_strokes; }
    QList<Stroke> meaningfulStrokes() const;
    const std::optional<QPointF>& tip() const { return m_tip; }
    bool buttonDown() const { return m_buttonDown; }
    void setTip(std::optional<QPointF> tip);
    void setButtonDown(bool down) { m_buttonDown = down; }
    void empty();
    // The shown strokes and the tip, with their white edges.
    QPainterPath drawnOutline() const override;

    // The pen's moves, in canvas points.
    void press(QPointF at);
    void drag(QPointF to);
    void release(QPointF at);

    void paint(QPainter* painter) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<Stroke> m_strokes;
    std::optional<QPointF> m_tip;
    bool m_buttonDown = false;
};

} // namespace vimsel
