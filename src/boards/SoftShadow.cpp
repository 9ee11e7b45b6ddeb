#include "boards/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// One box blur pass along rows (or, transposed, columns) of the alpha.
void boxBlur(QImage& image, int radius, bool vertical)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = vertical ? w : h;
    const int length = vertical ? h : w;
    QList<int> values(length);
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int i) -> uchar* {
            return vertical ? image.scanLine(i) + line * 4 : image.scanLine(line) + i * 4;
        };
        for (int i = 0; i < length; ++i)
            values[i] = pixel(i)[3];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += values[std::clamp(i, 0, length - 1)];
        for (int i = 0; i < length; ++i) {
            const uchar alpha = uchar(sum / (2 * radius + 1));
            uchar* p = pixel(i);
            p[3] = alpha;
            sum += values[std::min(i + radius + 1, length - 1)] - values[std::max(i - radius, 0)];
        }
    }
}

} // namespace

SoftShadow::SoftShadow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &SoftShadow::changed, this, [this] { update(); });
}

void SoftShadow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue)
        update();
}

void SoftShadow::paint(QPainter* painter)
{
    const QSize size(int(std::ceil(width())), int(std::ceil(height())));
    if (size.isEmpty() || m_shape.isEmpty() || !isVisible())
        return;
    const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(m_shape.width())
                            .arg(m_shape.height())
                            .arg(m_corner)
                            .arg(m_blur)
                            .arg(m_color.rgba());
    if (key != m_cacheKey) {
        // The mask's alpha is blurred, then tinted in one colour.
        QImage mask(size, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        {
            QPainter draw(&mask);
            draw.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(m_shape.translated(0, m_offset), m_corner, m_corner);
            draw.fillPath(path, Qt::black);
        }
        const int radius = std::max(1, int(std::round(m_blur / 2)));
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(mask, radius, false);
            boxBlur(mask, radius, true);
        }
        for (int y = 0; y < mask.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
            for (int x = 0; x < mask.width(); ++x) {
                const int alpha = qAlpha(line[x]) * m_color.alpha() / 255;
                line[x] = qRgba(m_color.red(), m_color.green(), m_color.blue(), alpha);
            }
        }
        m_cache = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_cacheKey = key;
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}

} // namespace vimsel
