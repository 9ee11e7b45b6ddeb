#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The circle step's drawing of the gesture: a ring that draws itself round
// a card on a 4 s loop, with the orb at its tip. `seconds` is the frame's
// time; while still pictures are rendered the whole ring stands with the
// orb at rest.
class RingStroke : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(bool still READ still NOTIFY changed)
    Q_PROPERTY(QPointF orb READ orb NOTIFY changed)
    Q_PROPERTY(double orbOpacity READ orbOpacity NOTIFY changed)

public:
    static constexpr double loopSeconds = 4;
    static constexpr double lineWidth = 7;

    explicit RingStroke(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    double seconds() const { return m_seconds; }
    void setSeconds(double seconds);
    bool still() const;
    QPointF orb() const { return orbAt(m_seconds, still()); }
    double orbOpacity() const { return orbOpacityAt(m_seconds, still()); }

    // The ring in the stage's points.
    static const QPainterPath& ring();
    // How much of the ring is drawn at `seconds`: none for 0.6 s of each
    // loop, then all of it over 2 s.
    static double drawnAt(double seconds, bool still);
    static QPointF orbAt(double seconds, bool still);
    static double orbOpacityAt(double seconds, bool still);

Q_SIGNALS:
    void changed();

private:
    double m_seconds = 0;
    QColor m_color = QColor(232, 84, 26);
    // What the last update asked to draw.
    double m_drawn = -1;
    QColor m_drawnColor;
};

} // namespace vimsel
