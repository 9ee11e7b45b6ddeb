/*
 * Turns a glyph's raw name into its enum value and strokes the outline that HelperGlyphShape
 * builds for it.
 */
#include "helpers/HelperGlyphItem.h"

#include "helpers/HelperGlyphShape.h"

#include <QPainter>

namespace vimsel {

HelperGlyphItem::HelperGlyphItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Setting a property only emits changed; without this the old picture would stay on screen.
    connect(this, &HelperGlyphItem::changed, this, [this] { update(); });
}

void HelperGlyphItem::paint(QPainter* painter)
{
    const std::optional<HelperGlyph> glyph = fromRaw<HelperGlyph>(m_glyph);
    if (!glyph)
        return;
    const QRectF area(0, 0, width(), height());
    // path() scales by this same smaller side, so a 40 by 20 item gets a 1.6 pixel stroke.
    const double size = std::min(width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_color, HelperGlyphShape::lineWidth(size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(HelperGlyphShape::path(*glyph, area));
}

} // namespace vimsel
