#include "notch/NotchMarkMotion.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

NotchMarkMotion::Target NotchMarkMotion::target(const ScreenFrames& screen, const QRectF& notch, QPointF p)
{
    if (!screen.frame.adjusted(0, -2, 0, 2).contains(p))
        return {};
    const double centre = notch.center().x();
    const double half = notch.width() / 2;
    const double dx = std::max(std::abs(p.x() - centre) - half, 0.0);
    const double dy = std::max(notch.top() - p.y(), 0.0);
    const double d = std::hypot(dx, dy);
    Target target;
    target.amount = d == 0 ? 1 : std::max(1 - d / 120, 0.0);
    target.lean = std::clamp((p.x() - centre) / (half < 1 ? 1 : half), -1.0, 1.0);
    return target;
}

NotchMarkMotion::Spring NotchMarkMotion::spring(double amount, double lean, const Target& target)
{
    const double a = smoothstep(target.amount);
    const bool settles = (a == 0 && amount != 0) || (a == 1 && amount != 1);
    if (!settles && std::abs(a - amount) <= 0.01 && std::abs(target.lean - lean) <= 0.05)
        return Spring::none;
    return a > amount ? Spring::approach : Spring::retreat;
}

double NotchMarkMotion::caretShift(double amount, double lean, double maxWidth)
{
    return std::min(2 * amount, 1.0) * lean * (maxWidth - caretWidth(amount, maxWidth)) / 2;
}

double NotchMarkMotion::notchRadius(double amount, double fullHeight)
{
    return std::min(fullHeight * amount / 2, 12.0);
}

double NotchMarkMotion::notchOpacity(double amount)
{
    return std::min(amount * 8, 1.0);
}

QRectF launchChipStart(QPointF pointer, const QSizeF& size, const ScreenFrames& screen)
{
    const double x = std::min(pointer.x() + 14, screen.visibleFrame.right() - size.width() - 8);
    return QRectF(QPointF(x, pointer.y() - size.height() - 10), size);
}

QRectF launchChipEnd(const QRectF& notch)
{
    return QRectF(notch.center().x() - 40, notch.top() - 10, 80, 20);
}

} // namespace vimsel
