#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariantAnimation>

namespace vimsel {

// A hand-drawn line of two strokes: a wide edge under the coloured ink,
// both drawn in together. The owner adds it to a stage's root and deletes
// it to erase it. Paths are in the stage's own points.
class PenLine : public QQuickPaintedItem {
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

    void paint(QPainter* painter) override;

private:
    QPainterPath m_path;
    double m_length = 0;
    double m_width;
    QColor m_ink;
    QColor m_edge;
    double m_strokeEnd = 1;
    QVariantAnimation m_drawIn;
};

} // namespace vimsel
