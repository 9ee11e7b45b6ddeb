#include "panels/RegionCapture.h"

#include "panels/RegionSelection.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace vimsel {

std::optional<QImage> RegionCapture::grab(const QRectF& region)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<RegionSelection::Screen> frames;
    for (QScreen* screen : screens)
        frames.append({screen->geometry(), screen->devicePixelRatio()});
    const std::optional<RegionSelection::Capture> plan = RegionSelection::plan(region, frames);
    if (!plan)
        return std::nullopt;
    QScreen* screen = screens.at(plan->screen);
    const QRect local = plan->region.translated(-QPointF(screen->geometry().topLeft())).toAlignedRect();
    const QPixmap shot = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    if (shot.isNull())
        return std::nullopt;
    QImage picture = shot.toImage();
    if (picture.size() != plan->pixels)
        picture = picture.scaled(plan->pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(screen->devicePixelRatio());
    return picture;
}

} // namespace vimsel
