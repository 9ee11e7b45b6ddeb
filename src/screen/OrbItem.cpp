/*
 * Draws the cursor's body and the ghosts of its trail with QPainter, round the centre of each
 * item. The owner's calls and two animations change a small set of values (squash, press ring,
 * badge pop, body scale), then ask for a repaint or a new item scale. Painting reads those values
 * and starts no animation. The outline methods build the same shapes as paths, so a size or offset
 * changed in the paint code has to change there too. Glass skins take a rendered picture; the
 * others are drawn from the sizes in OrbSkin.
 */
#include "screen/OrbItem.h"

#include "kit/mark/ReduceMotion.h"
#include "kit/overlay/DrawnOutline.h"
#include "screen/ArrowGlass.h"
#include "screen/InkPalette.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <cmath>

namespace vimsel {

namespace {

double pixelRatioOf(const QQuickItem& item)
{
    // Before the item is in a window there is no ratio to ask for, so 2 is assumed.
    return item.window() ? item.window()->effectiveDevicePixelRatio() : 2.0;
}

QPainterPath pill(double width, double height, double grow)
{
    QPainterPath path;
    const QRectF box(-width / 2 - grow, -height / 2 - grow, width + 2 * grow, height + 2 * grow);
    // Half the grown width as radius makes the ends half circles. A caret of 6 by 28 with a grow
    // of 2 becomes 10 by 32 with radius 5.
    path.addRoundedRect(box, width / 2 + grow, width / 2 + grow);
    return path;
}

QPainterPath circle(double radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), radius, radius);
    return path;
}

// A line of `width` round a circle of `radius` at the origin.
QPainterPath ring(double radius, double width)
{
    return strokeOutline(circle(radius), QPen(Qt::white, width));
}

// Where a glass arrow rendered at `scale` lands round the origin, as the
// items draw it.
QPainterPath glassOutline(const ArrowGlass& glass, double scale)
{
    // Floored like the offset in the draw calls, so outline and picture shift by the same whole
    // number of points. Rounding only one of them differently would part the two by up to a point.
    const double origin = std::floor(glass.side(scale) / 2);
    return glass.drawnOutline().translated(-origin, -origin);
}

} // namespace

OrbItem::OrbItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , still(reduceMotion())
{
    setSize({side, side});
    setPosition({-side / 2, -side / 2});
    setAntialiasing(true);
    m_popTimer.setInterval(16);
    connect(&m_popTimer, &QTimer::timeout, this, [this] {
        // The step is the timer's nominal 16 ms, not measured time, so the interval and this
        // number belong together. The repaint below also runs on the last tick, which shows the
        // final value.
        if (m_pop.step(0.016))
            m_popTimer.stop();
        update();
    });
    // The value runs from 0 to 0.6 in 600 ms, so the handler can read it as elapsed seconds.
    m_landing.setDuration(600);
    m_landing.setStartValue(0.0);
    m_landing.setEndValue(0.6);
    connect(&m_landing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // Body: 1, 0.82, 1 at 0, 0.35, 1 of 0.45 s, easing out.
        const double u = std::min(t / 0.45, 1.0);
        // The body is done at 0.45 s while the ring runs on to 0.6 s. Both branches of the squash
        // give 0.82 at eased 0.35, so there is no jump. At t = 0.225, u is 0.5, eased is 0.75 and
        // the squash is about 0.93.
        const double eased = 1 - (1 - u) * (1 - u);
        m_squash = eased < 0.35 ? 1 - 0.18 * eased / 0.35 : 0.82 + 0.18 * (eased - 0.35) / 0.65;
        // Press ring: scale 1 to 1.9 and opacity 0.45 to 0 over 0.6 s.
        const double v = 1 - (1 - t / 0.6) * (1 - t / 0.6);
        // At t = 0.3, v is 0.75: the ring stands at scale 1.675 with opacity 0.1125.
        m_pressScale = 1 + 0.9 * v;
        m_pressOpacity = 0.45 * (1 - v);
        refreshTransform();
        update();
    });
    // The animation has already stopped when this runs, so the stop() inside applyState() changes
    // nothing.
    connect(&m_landing, &QVariantAnimation::finished, this, [this] { applyState(); });
    rebuild();
    applyState();
}

void OrbItem::rebuild()
{
    // The glass is drawn when it is first shown or measured: the cursor may
    // stay hidden for the whole run.
    m_glass = {};
    m_glassOutline = {};
    // Skins without glass count as drawn, which makes drawGlass() return at once for them.
    m_glassDrawn = !skin.glassArrow();
    if (skin.kind != OrbSkinKind::pointer)
        m_badgeShown = false;
    update();
}

// Fills the mutable cache from const callers, painting as well as measuring. Skin, ink and pixel
// ratio are read at this first use, and the result stays until the next rebuild().
void OrbItem::drawGlass() const
{
    if (m_glassDrawn)
        return;
    m_glassDrawn = true;
    ArrowGlass glass{skin.size(), ink};
    m_glass = glass.render(pixelRatioOf(*this));
    // Uses the ratio stored in the picture, so the outline is measured at the scale the picture
    // was rendered for.
    m_glassOutline = glassOutline(glass, m_glass.devicePixelRatio());
}

// Returns the animated values to rest. The body scale and the badge's visibility are left as they
// are, since they belong to the owner and not to an animation.
void OrbItem::applyState()
{
    m_landing.stop();
    m_popTimer.stop();
    m_pop.value = 1;
    m_pop.velocity = 0;
    m_squash = 1;
    m_pressScale = 1;
    m_pressOpacity = 0;
    refreshTransform();
    update();
}

void OrbItem::landing()
{
    if (still || skin.kind == OrbSkinKind::pointer)
        return;
    // start() does nothing on a running animation, so a second landing has to stop the first to
    // begin again from zero.
    m_landing.stop();
    m_landing.start();
}

void OrbItem::showBadge(const std::optional<QString>& symbol)
{
    if (skin.kind != OrbSkinKind::pointer || !symbol) {
        m_badgeShown = false;
        update();
        return;
    }
    const double glyph = skin.badgeGlyphSide();
    // At least 2 pixels per point, so the glyph stays sharp while the badge pops. A 14 point glyph
    // gives an image of 28 by 28 pixels; fractional sizes round up.
    const double scale = std::max(pixelRatioOf(*this), 2.0);
    m_glyph = QImage(int(std::ceil(glyph * scale)), int(std::ceil(glyph * scale)), QImage::Format_ARGB32_Premultiplied);
    m_glyph.fill(Qt::transparent);
    m_glyph.setDevicePixelRatio(scale);
    QSvgRenderer renderer(QStringLiteral(":/vimsel/screen/badges/%1.svg").arg(*symbol));
    // A symbol without a valid picture leaves the glyph transparent, and the badge still appears
    // as a plain disc.
    if (renderer.isValid()) {
        QPainter p(&m_glyph);
        p.setRenderHint(QPainter::Antialiasing);
        // Half the glyph's height, centred.
        const double s = glyph / 2;
        renderer.render(&p, QRectF((glyph - s) / 2, (glyph - s) / 2, s, s));
    }
    m_badgeShown = true;
    // A still item skips the pop. Its value then remains at the 1 set by applyState(), so the
    // badge shows at full size.
    if (!still) {
        m_pop.value = 0.3;
        m_pop.velocity = 0;
        m_popTimer.start();
    }
    update();
}

void OrbItem::setBodyScale(double scale)
{
    m_bodyScale = scale;
    refreshTransform();
}

void OrbItem::refreshTransform()
{
    // The owner's scale and the landing's squash are kept apart and multiplied here, so neither
    // overwrites the other.
    const double s = m_bodyScale * m_squash;
    setTransformOrigin(QQuickItem::Center);
    // Differences below 0.002 snap to exactly 1, so the painted texture is not resampled at rest.
    // A product of 1.0015 becomes 1, while 1.003 is kept.
    setScale(std::abs(s - 1) < 0.002 ? 1 : s);
}

void OrbItem::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(side / 2, side / 2);
    if (skin.kind != OrbSkinKind::pointer && m_pressOpacity > 0) {
        painter->save();
        // Scales the line as well as the circle: at 1.9 the 2 point pen is 3.8 points wide.
        painter->scale(m_pressScale, m_pressScale);
        QColor c = color;
        c.setAlphaF(float(m_pressOpacity));
        painter->setPen(QPen(c, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(circle(skin.pressRingRadius()));
        painter->restore();
    }
    paintBody(*painter);
}

QPainterPath OrbItem::drawnOutline() const
{
    QPainterPath body;
    // Winding fill joins overlapping parts. With the default odd-even rule, the overlap of face,
    // side and rim would become holes.
    body.setFillRule(Qt::WindingFill);
    if (skin.glassArrow()) {
        drawGlass();
        body = m_glassOutline;
    } else if (skin.kind == OrbSkinKind::pointer) {
        const double u = skin.pointerScale();
        QPolygonF face;
        for (const QPointF& p : pointerPolygon())
            face.append(p * u);
        QPainterPath shape;
        shape.addPolygon(face);
        shape.closeSubpath();
        body.addPath(shape.translated(2 * u, 3 * u));
        body.addPath(shape);
        body.addPath(strokeOutline(shape, QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)));
        // The 0.8 is the outer half of the badge's 1.6 line. Both grow with the pop, as the
        // painter's scale does in paintBody().
        if (m_badgeShown)
            body.addPath(circle((skin.badgeRadius() + 0.8) * m_pop.value).translated(23 * u, 35 * u));
    } else if (skin.kind == OrbSkinKind::caret) {
        body = pill(skin.caretWidth(), skin.caretHeight(), 2);
    } else {
        // For the small orb the halo covers radii 11 to 13 and the coloured ring 7 to 11, so they
        // meet without a gap.
        body.addPath(ring(skin.haloRadius(), 2));
        body.addPath(ring((skin.ringDiameter() - skin.ringWidth()) / 2, skin.ringWidth()));
    }
    // The parts are built round the origin; this moves them to item coordinates, whose origin is
    // the top left corner.
    return body.translated(side / 2, side / 2);
}

QImage OrbItem::bodyImage(double pixelRatio) const
{
    // Side 96 at ratio 2 gives 192 by 192 pixels. The landing's squash and the owner's body scale
    // are not in the image, because they act on the item and not on the painting.
    QImage image(int(side * pixelRatio), int(side * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(pixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2, side / 2);
    paintBody(p);
    return image;
}

// Expects the painter's origin at the body's centre. Both paint() and bodyImage() translate there
// first.
void OrbItem::paintBody(QPainter& painter) const
{
    if (skin.glassArrow()) {
        drawGlass();
        if (m_glass.isNull())
            return;
        const double ratio = m_glass.devicePixelRatio();
        const double points = m_glass.width() / ratio;
        const double origin = std::floor(points / 2);
        painter.drawImage(QPointF(-origin, -origin), m_glass);
        return;
    }
    if (skin.kind == OrbSkinKind::pointer) {
        const double u = skin.pointerScale();
        // This polygon hides the item's side constant within the branch, so the constant can't be
        // used by its short name here.
        QPolygonF side;
        QPolygonF face;
        for (const QPointF& p : pointerPolygon()) {
            // Shifting before scaling equals the shift by 2u and 3u in drawnOutline().
            side.append((p + QPointF(2, 3)) * u);
            face.append(p * u);
        }
        QColor sideColor(63, 63, 73);
        sideColor.setAlphaF(0.55f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(sideColor);
        painter.drawPolygon(side);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(inkColor::black);
        painter.drawPolygon(face);
        if (m_badgeShown) {
            painter.save();
            painter.translate(23 * u, 35 * u);
            painter.scale(m_pop.value, m_pop.value);
            painter.setPen(QPen(Qt::white, 1.6));
            painter.setBrush(color);
            painter.drawPath(circle(skin.badgeRadius()));
            const double g = skin.badgeGlyphSide();
            painter.drawImage(QRectF(-g / 2, -g / 2, g, g), m_glyph);
            painter.restore();
        }
        return;
    }
    // The shape: halo under ring, over a soft shadow of both.
    const double ratio = 2;
    // Drawn off screen because the shadow needs the joined shape of halo and ring. The image is
    // 192 pixels wide whatever the display's ratio, and the target rectangle brings it back to 96
    // points.
    const int n = int(side * ratio);
    QImage shape(n, n, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is read for the shadow.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.translate(side / 2, side / 2);
        if (skin.kind == OrbSkinKind::caret) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // The white pill goes first and 2 points larger, so a rim of that width shows round
            // the coloured one.
            p.drawPath(pill(skin.caretWidth(), skin.caretHeight(), 2));
            p.setBrush(color);
            p.drawPath(pill(skin.caretWidth(), skin.caretHeight(), 0));
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2));
            p.drawPath(circle(skin.haloRadius()));
            p.setPen(QPen(color, skin.ringWidth(), Qt::SolidLine, Qt::RoundCap));
            p.drawPath(circle((skin.ringDiameter() - skin.ringWidth()) / 2));
        }
    }
    QColor shadowColor(0, 0, 0);
    shadowColor.setAlphaF(0.4f);
    // The shape is in image pixels, so 4 points are passed as 8.
    const QImage shadow = blurredShadow(shape, shadowColor, 4 * ratio);
    const QRectF target(-side / 2, -side / 2, side, side);
    // The shadow goes under the shape and 3 points lower.
    painter.drawImage(target.translated(0, 3), shadow);
    painter.drawImage(target, shape);
}

GhostItem::GhostItem(const OrbSkin& skin, const OrbSkin::Ghost& ghost, const QColor& color, const QString& ink,
                     QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_skin(skin)
    , m_ghost(ghost)
    , m_color(color)
    , m_ink(ink)
{
    // The halo reaches 2 points past the ghost's radius and the item 8, which leaves 6 points
    // free. A ghost of 15 gets an item of 31. It starts hidden, so the owner has to show it.
    const double s = ghost.size + 16;
    setSize({s, s});
    setOpacity(ghost.opacity);
    setZ(99);
    setVisible(false);
    setAntialiasing(true);
}

QPainterPath GhostItem::drawnOutline() const
{
    // Built once and kept round the origin, since skin, size and ink don't change after
    // construction. Only the shift to the item's centre is redone per call.
    if (m_outline.isEmpty()) {
        if (m_skin.glassArrow()) {
            m_outline = glassOutline(ArrowGlass{m_ghost.size, m_ink}, std::max(pixelRatioOf(*this), 2.0));
        } else {
            m_outline.setFillRule(Qt::WindingFill);
            m_outline.addPath(ring(m_ghost.size / 2 + 1, 2));
            m_outline.addPath(ring((m_ghost.size - m_ghost.lineWidth) / 2, m_ghost.lineWidth));
        }
    }
    return m_outline.translated(width() / 2, height() / 2);
}

void GhostItem::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(width() / 2, height() / 2);
    if (m_skin.glassArrow()) {
        const ArrowGlass glass{m_ghost.size, m_ink};
        const QImage image = glass.render(std::max(pixelRatioOf(*this), 2.0));
        const double origin = std::floor(image.width() / image.devicePixelRatio() / 2);
        painter->drawImage(QPointF(-origin, -origin), image);
        return;
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::white, 2));
    // The halo starts where the coloured line ends: for size 15 and width 3 the colour covers
    // radii 4.5 to 7.5 and the white 7.5 to 9.5.
    painter->drawEllipse(QPointF(0, 0), m_ghost.size / 2 + 1, m_ghost.size / 2 + 1);
    painter->setPen(QPen(m_color, m_ghost.lineWidth));
    const double r = (m_ghost.size - m_ghost.lineWidth) / 2;
    painter->drawEllipse(QPointF(0, 0), r, r);
}

} // namespace vimsel
