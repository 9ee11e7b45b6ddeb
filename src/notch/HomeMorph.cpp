#include "notch/HomeMorph.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {
constexpr double frameSeconds = 1.0 / 60;
constexpr double openRadius = 22;
constexpr double closedRadius = 10;
} // namespace

HomeMorph::HomeMorph(platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

HomeMorph::~HomeMorph() = default;

void HomeMorph::moveTo(QSizeF size, bool open, std::optional<Spring> spring)
{
    // The new move starts where the outline is now.
    m_from = QSizeF(width(), height());
    m_fromRadius = radius();
    m_fromReveal = reveal();
    m_to = size;
    m_toRadius = open ? openRadius : closedRadius;
    m_toReveal = open ? 1 : 0;
    if (!spring) {
        m_spring = SpringMotion{0.42, 0.82, 1, 0, 1};
        m_timer.reset();
        Q_EMIT moved();
        return;
    }
    m_spring = SpringMotion{spring->response, spring->damping, 0, 0, 1};
    m_lastTick = m_clock.now();
    if (!m_timer)
        m_timer = m_clock.after(frameSeconds, [this] { tick(); });
    Q_EMIT moved();
}

void HomeMorph::tick()
{
    const double now = m_clock.now();
    const double elapsed = std::clamp(now - m_lastTick, 0.0, 0.1);
    m_lastTick = now;
    const bool rest = m_spring.step(elapsed);
    m_timer.reset();
    if (!rest)
        m_timer = m_clock.after(frameSeconds, [this] { tick(); });
    Q_EMIT moved();
}

QList<QRect> HomeMorph::outline(double windowWidth) const
{
    const double w = std::max(0.0, width());
    const double h = std::max(0.0, height());
    if (w < 1 || h < 1)
        return {};
    const double r = std::clamp(radius(), 0.0, std::min(w, h) / 2);
    const double left = (windowWidth - w) / 2;
    QList<QRect> rects;
    const int body = int(std::floor(h - r));
    if (body > 0)
        rects.append(QRect(int(std::floor(left)), 0, int(std::ceil(w)), body));
    // The rounded bottom, one pixel row at a time.
    for (int row = std::max(body, 0); row < int(std::ceil(h)); ++row) {
        const double dy = row + 0.5 - (h - r);
        const double inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
        const int x0 = int(std::floor(left + inset));
        const int x1 = int(std::ceil(left + w - inset));
        if (x1 > x0)
            rects.append(QRect(x0, row, x1 - x0, 1));
    }
    return rects;
}

} // namespace vimsel
