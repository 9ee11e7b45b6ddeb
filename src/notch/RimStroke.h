#pragma once

#include "kit/overlay/DrawnOutline.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The stroke round a notch's sides and bottom, drawn from the top-left
// corner up to `strokeEnd` (0...1) of its length.
class RimStroke : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF rim MEMBER m_rim NOTIFY changed)
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(double strokeEnd MEMBER m_strokeEnd NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)

public:
    explicit RimStroke(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    QPainterPath drawnOutline() const override;

Q_SIGNALS:
    void changed();

private:
    QPen pen() const;

    QRectF m_rim;
    double m_radius = 12;
    double m_strokeEnd = 1;
    QColor m_color;
};

} // namespace vimsel
