#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The line symbols of boards and sketches ("xmark", "arrow.right",
// "arrow.down", "cube", "photo", "checkmark", "pause", "play",
// "arrow.clockwise", "exclamationmark.triangle"), drawn in one colour in
// their item's square with a stroke `weight` points wide.
class BoardSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double weight MEMBER m_weight NOTIFY changed)

public:
    explicit BoardSymbol(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QString m_name;
    QColor m_color = Qt::black;
    double m_weight = 1.5;
};

} // namespace vimsel
