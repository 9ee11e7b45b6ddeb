/*
 * Draws the dotted paper in the scene graph by painting one row of dots into an image and
 * repeating its texture down the item. The setters and the size and pixel ratio hooks just ask for
 * a repaint. updatePaintNode() then compares the present values with those of the last build and
 * makes new nodes if one differs.
 */
#include "onboarding/WelcomePaper.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

namespace vimsel {

WelcomePaper::WelcomePaper(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents);
}

void WelcomePaper::setFill(const QColor& fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
    Q_EMIT fillChanged();
}

void WelcomePaper::setDots(const QColor& dots)
{
    if (dots == m_dots)
        return;
    m_dots = dots;
    update();
    Q_EMIT dotsChanged();
}

void WelcomePaper::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

void WelcomePaper::geometryChange(const QRectF& now, const QRectF& before)
{
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        update();
}

QImage WelcomePaper::row(double width, double ratio, const QColor& fill, const QColor& dots)
{
    // Rounding the width up covers a partial last pixel: 101 points at ratio 1.25 give 127 columns
    // and 35 lines. The minimum of 1 avoids a null image.
    QImage image(std::max(1, int(std::ceil(width * ratio))), std::max(1, int(std::lround(cell * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    // Centres fall at 14, 42, 70 and so on, in points, as the painter is already scaled.
    for (double x = cell / 2.0; x < width; x += cell) {
        const QRectF dot(x - dotRadius, cell / 2.0 - dotRadius, 2 * dotRadius, 2 * dotRadius);
        QPainterPath path;
        path.arcMoveTo(dot, 0);
        path.arcTo(dot, 0, 360);
        painter.fillPath(path, dots);
    }
    return image;
}

QSGNode* WelcomePaper::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QSizeF size(width(), height());
    const double ratio = window()->effectiveDevicePixelRatio();
    if (old && size == m_drawnSize && ratio == m_drawnRatio && m_fill == m_drawnFill && m_dots == m_drawnDots)
        return old;
    // This frees the shared texture too, through the first row's node. For an empty size nothing
    // replaces it, and the next call builds afresh because old is null.
    delete old;
    if (size.isEmpty())
        return nullptr;
    m_drawnSize = size;
    m_drawnRatio = ratio;
    m_drawnFill = m_fill;
    m_drawnDots = m_dots;

    // Every row shows the one texture, which the first row's node holds.
    auto* paper = new QSGNode;
    QSGTexture* texture = window()->createTextureFromImage(
        row(size.width(), ratio, m_fill, m_dots),
        m_fill.alpha() < 255 ? QQuickWindow::TextureHasAlphaChannel : QQuickWindow::CreateTextureOptions());
    for (double y = 0; y < size.height(); y += cell) {
        // The last row may be cut: a height of 100 puts rows at 0, 28, 56 and 84, the last showing
        // 16 points.
        const double shown = std::min<double>(cell, size.height() - y);
        QSGImageNode* node = window()->createImageNode();
        node->setTexture(texture);
        // Exactly one node may own the texture, or it would be deleted more than once.
        node->setOwnsTexture(y == 0);
        node->setFiltering(QSGTexture::Nearest);
        node->setRect(QRectF(0, y, size.width(), shown));
        node->setSourceRect(QRectF(0, 0, size.width() * ratio, shown * ratio));
        paper->appendChildNode(node);
    }
    return paper;
}

} // namespace vimsel
