#include "screen/CursorFlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vimsel {

CursorFlight CursorFlight::between(QPointF from, QPointF to)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double d = std::hypot(dx, dy);
    const double bend = std::min(0.15 * d, 70.0);
    const QPointF perpendicular = d > 1 ? QPointF(-dy / d, dx / d) : QPointF();
    CursorFlight flight;
    flight.from = from;
    flight.to = to;
    flight.control = (from + to) / 2 + perpendicular * bend;
    flight.duration = d < 3 ? 0.01 : std::clamp(d / 2800 + 0.18, 0.22, 0.5);
    return flight;
}

double CursorFlight::eased(double w)
{
    if (w < 0.5)
        return 4 * w * w * w;
    w = std::min(w, 1.0);
    return 1 - std::pow(2 - 2 * w, 3) / 2;
}

QPointF CursorFlight::at(double e) const
{
    return (1 - e) * (1 - e) * from + 2 * e * (1 - e) * control + e * e * to;
}

double CursorFlight::swell(double w)
{
    return 1 + 0.25 * std::sin(w * std::numbers::pi);
}

void CursorSpring::step(QPointF& position, QPointF& velocity, QPointF target, double seconds)
{
    if (seconds <= 0)
        return;
    const int steps = std::max(1, int(std::ceil(seconds * 240 - 1e-9)));
    const double h = seconds / steps;
    for (int i = 0; i < steps; ++i) {
        velocity += ((target - position) * 576 - velocity * 48) * h;
        position += velocity * h;
    }
}

} // namespace vimsel
