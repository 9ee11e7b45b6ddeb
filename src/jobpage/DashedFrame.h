#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A dashed border drawn inside a rounded rectangle as large as the item.
class DashedFrame : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(double lineWidth MEMBER m_lineWidth NOTIFY changed)
    Q_PROPERTY(double dash MEMBER m_dash NOTIFY changed)
    Q_PROPERTY(double gap MEMBER m_gap NOTIFY changed)

public:
    explicit DashedFrame(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QColor m_color = Qt::gray;
    double m_radius = 10;
    double m_lineWidth = 1;
    double m_dash = 3;
    double m_gap = 3;
};

} // namespace vimsel
