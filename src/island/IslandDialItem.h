#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The island's job dial drawn at its item's size (a square).
class IslandDialItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(IslandDial)
    Q_PROPERTY(int done MEMBER m_done NOTIFY changed)
    Q_PROPERTY(int steps MEMBER m_steps NOTIFY changed)
    Q_PROPERTY(bool tick MEMBER m_tick NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)

public:
    explicit IslandDialItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    QString accessibleLabel() const;

Q_SIGNALS:
    void changed();

private:
    int m_done = 0;
    int m_steps = 0;
    bool m_tick = false;
};

} // namespace vimsel
