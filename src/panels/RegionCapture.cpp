#include "panels/RegionCapture.h"

#include "panels/RegionSelection.h"
#include "platform/ScreenCapture.h"

#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

RegionCapture::RegionCapture(platform::ScreenCapture& capture, qint64 ownPid) : m_capture(capture), m_ownPid(ownPid) {}

QCoro::Task<std::optional<QImage>> RegionCapture::grab(QRectF region)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<RegionSelection::Screen> frames;
    for (QScreen* screen : screens)
        frames.append({screen->geometry(), screen->devicePixelRatio()});
    const std::optional<RegionSelection::Capture> plan = RegionSelection::plan(region, frames);
    if (!plan)
        co_return std::nullopt;
    const double ratio = frames.at(plan->screen).devicePixelRatio;
    platform::ScreenCapture::Request request;
    request.area = QRectF(plan->region.topLeft() * ratio, plan->region.size() * ratio).toAlignedRect();
    request.size = plan->pixels;
    request.cursor = false;
    request.leaveOutPid = m_ownPid;
    const platform::ScreenCapture::Result shot = co_await m_capture.capture(request);
    if (!shot.image || shot.image->isNull())
        co_return std::nullopt;
    const platform::ScreenImage& pixels = *shot.image;
    QImage picture(reinterpret_cast<const uchar*>(pixels.pixels.constData()), pixels.size.width(), pixels.size.height(),
                   pixels.size.width() * 4, QImage::Format_ARGB32_Premultiplied);
    // A deep copy: the pixels go with the result.
    QImage owned = picture.copy();
    if (owned.size() != plan->pixels)
        owned = owned.scaled(plan->pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    owned.setDevicePixelRatio(ratio);
    co_return owned;
}

} // namespace vimsel
