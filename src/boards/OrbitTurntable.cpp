#include "boards/OrbitTurntable.h"

#include <QMatrix4x4>

#include <algorithm>
#include <cmath>

namespace vimsel {

OrbitTurntable::OrbitTurntable(QObject* parent)
    : QObject(parent)
{
}

void OrbitTurntable::press(double x, double y)
{
    m_last = {x, y};
    m_velocity = {};
    if (m_coasting) {
        m_coasting = false;
        Q_EMIT changed();
    }
}

void OrbitTurntable::drag(double x, double y, double seconds)
{
    const QPointF delta = QPointF(x, y) - m_last;
    m_last = {x, y};
    m_yaw -= delta.x() * radiansPerPoint;
    m_pitch -= delta.y() * radiansPerPoint;
    if (seconds > 0)
        m_velocity = -delta * radiansPerPoint / seconds;
    Q_EMIT changed();
}

void OrbitTurntable::release()
{
    m_coasting = std::hypot(m_velocity.x(), m_velocity.y()) > 0.05;
    Q_EMIT changed();
}

void OrbitTurntable::wheel(double degrees)
{
    m_distance = std::clamp(m_distance * std::pow(0.999, degrees), 0.2, 5.0);
    Q_EMIT changed();
}

void OrbitTurntable::advance(double seconds)
{
    if (!m_coasting)
        return;
    m_yaw += m_velocity.x() * seconds;
    m_pitch += m_velocity.y() * seconds;
    m_velocity *= std::exp(-4 * seconds);
    m_coasting = std::hypot(m_velocity.x(), m_velocity.y()) > 0.05;
    Q_EMIT changed();
}

void OrbitTurntable::reset()
{
    m_yaw = m_pitch = 0;
    m_distance = 1;
    m_velocity = {};
    m_coasting = false;
    Q_EMIT changed();
}

OrbitTurntable::Pose OrbitTurntable::apply(const QVector3D& position, const QVector3D& target) const
{
    QMatrix4x4 turn;
    turn.rotate(float(m_yaw * 180 / M_PI), 0, 1, 0);
    const QVector3D eye = position * float(m_distance);
    // Tips about the camera's own sideways axis, so up and down stay the
    // view's up and down however far it has turned.
    const QVector3D side = QVector3D::crossProduct(QVector3D(0, 1, 0), eye - target).normalized();
    QMatrix4x4 tip;
    tip.rotate(float(m_pitch * 180 / M_PI), side.isNull() ? QVector3D(1, 0, 0) : side);
    const QMatrix4x4 orbit = turn * tip;
    const QVector3D at = orbit.map(target);
    const QVector3D from = orbit.map(eye);
    const QVector3D up = orbit.mapVector(QVector3D(0, 1, 0));
    return {from, QQuaternion::fromDirection(from - at, up)};
}

} // namespace vimsel
