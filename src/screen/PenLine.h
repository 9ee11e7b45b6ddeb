#pragma once

#include "kit/overlay/DrawnOutline.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariantAnimation>

#include <optional>
#include <utility>

namespace vimsel {

// A hand-drawn line of two strokes: a wide edge under the coloured ink,
// both drawn in together. The owner adds it to a stage's root and deletes
// it to erase it. Paths are in the stage's own points.
class PenLine : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    PenLine(const QPainterPath& path, double width, const QColor& ink, const QColor& edge,
            QQuickItem* parent = nullptr);

    // 0...1 of both strokes; 1 when made.
    double strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(double end);
    // Draws both strokes in over `seconds`, at once under Reduce Motion.
    void draw(double seconds);
    bool drawing() const { return m_drawIn.state() == QAbstractAnimation::Running; }
    // A dash pattern of the whole ink stroke, in points.
    void setInkDashes(const QList<qreal>& dashes);
    const QList<qreal>& inkDashes() const { return m_dashes; }
    const QColor& edge() const { return m_edge; }
    const QColor& ink() const { return m_ink; }
    const QPainterPath& path() const { return m_path; }

    void paint(QPainter* painter) override;
    // The wide edge stroke, which lies under the whole ink, as far as drawn.
    QPainterPath drawnOutline() const override;

private:
    QPen edgePen() const;

    QPainterPath m_path;
    double m_length = 0;
    double m_width;
    QColor m_ink;
    QColor m_edge;
    double m_strokeEnd = 1;
    QList<qreal> m_dashes;
    QVariantAnimation m_drawIn;
    // The outline at the stroke end it was made for.
    mutable std::optional<std::pair<double, QPainterPath>> m_outline;
};

} // namespace vimsel
