#include "notch/api/NotchGeometry.h"

#include <QScreen>

namespace vimsel {

double topInset(const QScreen& screen)
{
    return std::max(0, screen.availableGeometry().top() - screen.geometry().top());
}

QRectF notchRect(const QScreen& screen)
{
    const QRectF frame = screen.geometry();
    const double inset = topInset(screen);
    const double height = (inset >= 20 && inset <= 44) ? inset : 24;
    const double width = 185;
    return QRectF(frame.center().x() - width / 2, frame.top(), width, height);
}

} // namespace vimsel
