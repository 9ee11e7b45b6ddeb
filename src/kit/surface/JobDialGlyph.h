#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The job dial drawn in the rectangle it is given; redrawn at once when
// its counts change.
class JobDialGlyph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int done MEMBER m_done NOTIFY changed)
    Q_PROPERTY(int steps MEMBER m_steps NOTIFY changed)
    Q_PROPERTY(bool failed MEMBER m_failed NOTIFY changed)
    Q_PROPERTY(bool ticks MEMBER m_ticks NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)

public:
    explicit JobDialGlyph(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    QString accessibleLabel() const;

Q_SIGNALS:
    void changed();

private:
    int m_done = 0;
    int m_steps = 0;
    bool m_failed = false;
    bool m_ticks = true;
};

} // namespace vimsel
