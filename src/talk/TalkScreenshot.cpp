/*
 * Takes the picture of one display that goes with a Talk request and packs it as a JPEG together
 * with its bounds, display id, pixel size and time. capture() picks the display, has the platform
 * scale the picture, draws the user's strokes over it and encodes it; a failure on the way ends in
 * a ScreenshotError instead of a partial result. The static helpers work from their arguments
 * alone. The object's one state is its Services, whose raw pointers it does not own, and capture()
 * copies what it needs after its wait.
 */
#include "talk/TalkScreenshot.h"

#include "kit/JpegWriter.h"
#include "store/DiagnosticLog.h"
#include "talk/ScreenTargets.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vimsel {

TalkScreenshot::TalkScreenshot(Services services)
    : m_services(std::move(services))
{
}

// A height of 1 or less is treated as 1, which keeps an empty rectangle out of the ratio. 3440 x
// 1440 is wide, since 1.9 * 1440 = 2736, and gives 2048; 1920 x 1080 stays under 2052 and gives
// 1344.
int TalkScreenshot::longestSide(const QRectF& display)
{
    const bool wide = display.height() <= 1 ? display.width() > 1.9 : display.width() > 1.9 * display.height();
    return wide ? 2048 : 1344;
}

// Shrinks but never enlarges, because the scale is capped at 1. With maxEdge 1344, bounds of 2688
// x 1512 give a scale of 0.5 and 1344 x 756, while 1024 x 768 stays as it is. Bounds without a
// positive side give an invalid QSize.
QSize TalkScreenshot::pixelSize(const QSize& bounds, int maxEdge)
{
    const int longer = std::max(bounds.width(), bounds.height());
    if (longer <= 0)
        return {};
    const double scale = std::min(double(maxEdge) / longer, 1.0);
    const auto side = [scale](int points) { return int(std::floor(2.0 * points * scale)) / 2; };
    return QSize(side(bounds.width()), side(bounds.height()));
}

// Judged by area: 2560 x 1440 is 3,686,400 and gets 0.9, 3840 x 2160 is 8,294,400 and gets 1.6.
double TalkScreenshot::recognitionBudget(const QRectF& display)
{
    return display.width() * display.height() > 4'000'000 ? 1.6 : 0.9;
}

std::optional<QImage> TalkScreenshot::imageWithStrokes(const QList<Stroke>& strokes, const QImage& image,
                                                       const QRectF& display)
{
    if (image.isNull() || display.width() <= 0)
        return std::nullopt;
    QImage out = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull())
        return std::nullopt;
    // Strokes are in desktop coordinates, so each point loses the display's origin before it is
    // scaled. One factor, taken from the widths, serves both axes.
    const double scale = out.width() / display.width();
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgbF(1, 0.15f, 0.2f, 0.95f));
    // Five display units wide but at least 4 pixels: at a scale of 0.5 the line would be 2.5, so 4
    // is used.
    pen.setWidthF(std::max(5 * scale, 4.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    for (const Stroke& stroke : strokes) {
        if (stroke.size() < 2)
            continue;
        // Points are top-left based like the picture, so y is not flipped.
        QPainterPath path(QPointF(scale * (stroke.front().x() - display.left()),
                                  scale * (stroke.front().y() - display.top())));
        for (qsizetype i = 1; i < stroke.size(); ++i)
            path.lineTo(scale * (stroke[i].x() - display.left()), scale * (stroke[i].y() - display.top()));
        painter.drawPath(path);
    }
    return out;
}

QRect TalkScreenshot::displayBoundsUnderMouse() const
{
    return m_services.displays
               ? ScreenTargets::displayAt(m_services.displays->pointer(), m_services.displays->displays())
               : QRect();
}

QCoro::Task<ScreenShot> TalkScreenshot::capture(std::optional<QRect> around, int maxEdge, QList<Stroke> strokes)
{
    const std::vector<platform::DisplayList::Display> displays
        = m_services.displays ? m_services.displays->displays() : std::vector<platform::DisplayList::Display>{};
    // Without a display list the vector is empty, so this throw also guards the use of
    // m_services.displays below.
    if (displays.empty() || !hookFilled(bool(m_services.capture), "talk: the screenshot", "capture"))
        throw ScreenshotError(ScreenshotError::Kind::noDisplay, QStringLiteral("No display to look at."));
    const QPoint point = around ? around->center() : m_services.displays->pointer().value_or(QPoint());
    // The first display stands when none contains the point, as with a pointer in a gap between
    // screens.
    const platform::DisplayList::Display* display = &displays.front();
    for (const auto& candidate : displays)
        if (candidate.bounds.contains(point)) {
            display = &candidate;
            break;
        }
    platform::ScreenCapture::Request request;
    request.area = display->bounds;
    request.size = pixelSize(display->bounds.size(), maxEdge);
    request.cursor = true;
    request.leaveOutPid = m_services.ownPid;
    request.keepWindows = m_services.ownRealWindows ? m_services.ownRealWindows() : QSet<quint64>();
    const QRect bounds = display->bounds;
    const quint32 id = display->id;
    // What runs after the capture keeps to this call: the screenshot may be gone by then.
    const std::function<QDateTime()> now = m_services.now;
    const platform::ScreenCapture::Result result = co_await m_services.capture->capture(request);
    if (!result.image)
        throw ScreenshotError(ScreenshotError::Kind::failed, result.error);
    // Over the result's own pixels, which live to the end of this call. A
    // screen is opaque, so its pixels are read as RGB32 (same layout), which
    // the JPEG writer takes without unpremultiplying.
    QImage image(reinterpret_cast<const uchar*>(result.image->pixels.constData()), result.image->size.width(),
                 result.image->size.height(), result.image->size.width() * 4, QImage::Format_RGB32);
    // Drawing works on a detached copy. When nothing could be drawn the plain picture is sent,
    // since missing strokes are no reason to fail.
    if (!strokes.isEmpty())
        if (std::optional<QImage> drawn = imageWithStrokes(strokes, image, bounds))
            image = *drawn;
    const QByteArray jpeg = JpegWriter::write(image, 72);
    if (jpeg.isEmpty())
        throw ScreenshotError(ScreenshotError::Kind::failed, QStringLiteral("screenshot"));
    const QSize size = image.size();
    co_return ScreenShot{jpeg, bounds, id, size, now ? now() : QDateTime::currentDateTime()};
}

} // namespace vimsel
