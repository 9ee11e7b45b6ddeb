#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A run's segmented progress ring: a circle of `diameter` centred in the
// item, stroked `lineWidth` wide with round caps, one segment per step.
class HelperRingItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(HelperRing)
    Q_PROPERTY(int done MEMBER m_done NOTIFY changed)
    Q_PROPERTY(int total MEMBER m_total NOTIFY changed)
    Q_PROPERTY(bool onDark MEMBER m_onDark NOTIFY changed)
    Q_PROPERTY(double diameter MEMBER m_diameter NOTIFY changed)
    Q_PROPERTY(double lineWidth MEMBER m_lineWidth NOTIFY changed)

public:
    explicit HelperRingItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    int m_done = 0;
    int m_total = 0;
    bool m_onDark = false;
    double m_diameter = 0;
    double m_lineWidth = 2;
};

} // namespace vimsel
