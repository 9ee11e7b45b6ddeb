#include "boards/PhotoItemLook.h"

#include "boards/BoardFonts.h"
#include "kit/mark/RendersStill.h"
#include "store/DiagnosticLog.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vimsel {

PhotoItemLook::PhotoItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                             const Board::Photo& photo, double width, double height, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_environment(environment)
    , m_photo(photo)
    , m_height(height)
{
}

PhotoItemLook::~PhotoItemLook() = default;

std::optional<PhotoFinder::Missing> PhotoItemLook::missing() const
{
    if (m_missing)
        return m_missing;
    // A still picture never waits for the encyclopedia.
    if (m_image.isNull() && rendersStill())
        return PhotoFinder::Missing::timedOut;
    return std::nullopt;
}

QString PhotoItemLook::state() const
{
    if (!m_image.isNull())
        return QStringLiteral("picture");
    return missing() ? QStringLiteral("failure") : QStringLiteral("loading");
}

QFont PhotoItemLook::captionFont() const
{
    return BoardFonts::system(14 * scale(), FontWeight::Bold);
}

QFont PhotoItemLook::smallFont() const
{
    return BoardFonts::system(12 * scale(), FontWeight::Regular);
}

QFont PhotoItemLook::headlineFont() const
{
    return BoardFonts::system(14 * scale(), FontWeight::Bold);
}

QString PhotoItemLook::lookingFor() const
{
    return QStringLiteral("Finding a photo of ") + m_photo.query + QStringLiteral("\u2026");
}

QString PhotoItemLook::headline() const
{
    return QStringLiteral("No photo of ") + m_photo.query + QStringLiteral(" came back.");
}

QString PhotoItemLook::reason() const
{
    const std::optional<PhotoFinder::Missing> why = missing();
    if (!why)
        return {};
    if (*why == PhotoFinder::Missing::timedOut)
        return QStringLiteral("The encyclopedia didn't answer in time. Ask \u201Cshow the photo again\u201D to retry.");
    return QStringLiteral("The encyclopedia had no picture for it.");
}

QString PhotoItemLook::credit() const
{
    if (m_image.isNull())
        return {};
    return width() >= 400 * scale() ? QStringLiteral("Photo from Wikipedia") : QStringLiteral("Wikipedia");
}

double PhotoItemLook::areaHeight() const
{
    if (state() != QLatin1String("failure"))
        return m_height;
    const double s = scale();
    const double inner = std::max(1.0, picture().width() - 48 * s);
    const double content = 22 * s + 8 * s + BoardFonts::height(headline(), headlineFont(), inner, 0) + 8 * s
                         + BoardFonts::height(reason(), smallFont(), inner, 0);
    return std::max(m_height, content + 48 * s);
}

QRectF PhotoItemLook::card() const
{
    const double s = scale();
    const double caption = 10 * s + BoardFonts::lineHeight(captionFont(), 0) + 12 * s;
    return QRectF(8 * s, 4 * s, std::max(1.0, width() - 16 * s), 10 * s + areaHeight() + caption);
}

QRectF PhotoItemLook::picture() const
{
    const double s = scale();
    const double w = std::max(1.0, width() - 16 * s - 20 * s);
    return QRectF(8 * s + 10 * s, 4 * s + 10 * s, w, m_height);
}

QRectF PhotoItemLook::area() const
{
    QRectF out = picture();
    out.setHeight(areaHeight());
    return out;
}

double PhotoItemLook::implicitHeight() const
{
    return card().bottom() + 4 * scale();
}

void PhotoItemLook::paint(QPainter& painter) const
{
    if (m_image.isNull())
        return;
    const QRectF area = picture();
    QPainterPath clip;
    clip.addRoundedRect(area, 3, 3);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip);
    // Scaled to fill: cropped, never letterboxed.
    const QSizeF size = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.drawImage(target, m_image);
}

double PhotoItemLook::imageOpacity(double) const
{
    return BoardMotion::eased(TimingCurve::easeOut(), 0.3, motion()->since(m_arrived));
}

void PhotoItemLook::onBegin()
{
    if (rendersStill())
        return;
    load();
}

QCoro::Task<> PhotoItemLook::load()
{
    if (!hookFilled(bool(m_environment.findPhoto), "boards: a photo", "find photo")) {
        m_missing = PhotoFinder::Missing::none;
        Q_EMIT changed();
        co_return;
    }
    QPointer<PhotoItemLook> self(this);
    auto find = m_environment.findPhoto;
    const PhotoFinder::Result found = co_await find(m_photo.query);
    if (!self)
        co_return;
    if (const auto* image = std::get_if<QImage>(&found)) {
        m_image = *image;
        m_arrived = motion()->now();
        motion()->runFor(0.35);
    } else {
        m_missing = std::get<PhotoFinder::Missing>(found);
    }
    Q_EMIT changed();
}

} // namespace vimsel
