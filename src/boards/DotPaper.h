#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A grid of dots, row by row from the top, clipped to a rounded rectangle of
// its own bounds; it takes no clicks.
class DotPaper : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing MEMBER m_spacing NOTIFY changed)
    Q_PROPERTY(double dot MEMBER m_dot NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY changed)

public:
    explicit DotPaper(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    // The dot centres for a size: none unless the height exceeds spacing / 2.
    static QList<QPointF> centres(const QSizeF& size, double spacing);
    // Paints the dots of `spacing` and radius `dot` over `area`, rows and
    // columns counted from its top left.
    static void paintDots(QPainter* painter, const QRectF& area, double spacing, double dot, const QColor& color);

Q_SIGNALS:
    void changed();

private:
    double m_spacing = 24;
    double m_dot = 1.1;
    QColor m_color = QColor(0xD9, 0xD9, 0xD2);
    double m_radius = 0;
};

} // namespace vimsel
