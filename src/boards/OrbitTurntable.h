#pragma once

#include <QObject>
#include <QPointF>
#include <QQuaternion>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A turntable camera about the origin: a drag turns it round the vertical
// axis and tips it, without limits; on release it coasts and slows down;
// the wheel moves it nearer or farther. Its view's drags never move the
// panel. Time comes from its owner's frames.
class OrbitTurntable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its scene")
    Q_PROPERTY(bool coasting READ coasting NOTIFY changed)

public:
    explicit OrbitTurntable(QObject* parent = nullptr);

    double yaw() const { return m_yaw; }
    double pitch() const { return m_pitch; }
    double distance() const { return m_distance; }
    bool coasting() const { return m_coasting; }

    Q_INVOKABLE void press(double x, double y);
    Q_INVOKABLE void drag(double x, double y, double seconds);
    Q_INVOKABLE void release();
    Q_INVOKABLE void wheel(double degrees);
    void advance(double seconds);
    void reset();

    struct Pose {
        QVector3D position;
        QQuaternion rotation;
    };
    // A camera at `position` looking at `target`, turned about the origin.
    Pose apply(const QVector3D& position, const QVector3D& target) const;

    static constexpr double radiansPerPoint = 0.01;

Q_SIGNALS:
    void changed();

private:
    double m_yaw = 0;
    double m_pitch = 0;
    double m_distance = 1;
    QPointF m_last;
    QPointF m_velocity;  // radians a second
    bool m_coasting = false;
};

} // namespace vimsel
