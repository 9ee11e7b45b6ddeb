#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The few symbols the notch kit and the job page show ("xmark",
// "chevron.down", "exclamationmark.triangle", "checkmark", "folder", "doc",
// "clock", arrows, a pin, travel and calendar marks, and "mark", the brand
// mark at rest), drawn as strokes in one colour, sized by the point size of
// the font they stand beside.
class NotchSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double pointSize MEMBER m_pointSize NOTIFY changed)

public:
    explicit NotchSymbol(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QString m_name;
    QColor m_color = Qt::white;
    double m_pointSize = 11;
};

} // namespace vimsel
