#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The soft shadow of a rounded rectangle: `shape` (item-local) filled in
// `color`, blurred by `blur` and moved down by `offset`. Drawn only where a
// compositor blends it, and blurred only while shown (a hidden painted item
// is still painted); it takes no clicks.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF shape MEMBER m_shape NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER m_corner NOTIFY changed)
    Q_PROPERTY(double blur MEMBER m_blur NOTIFY changed)
    Q_PROPERTY(double offset MEMBER m_offset NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

Q_SIGNALS:
    void changed();

private:
    QRectF m_shape;
    double m_corner = 0;
    double m_blur = 0;
    double m_offset = 0;
    QColor m_color = QColor(0, 0, 0, 30);
    QImage m_cache;
    QString m_cacheKey;
};

} // namespace vimsel
