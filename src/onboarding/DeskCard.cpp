/*
 * Draws a card in stages: layOut places the texts and sets the implicit height, updatePolish
 * renders everything into m_picture, and updatePaintNode uploads that picture as a texture. A new
 * card, width or look runs layOut and then redraw, which forces a fresh picture. Motion skips the
 * layout and asks for a polish only if the shadow's box moved. Pointer events go no further than
 * m_motion, whose moved signal leads back to the drawing.
 */
#include "onboarding/DeskCard.h"

#include "onboarding/WelcomeLook.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTextLayout>

#include <cmath>

namespace vimsel {

namespace {

// Lays `text` out, wrapped within `width` when it is positive, each line
// `lineHeight` times the font's: the height it takes.
double layOutText(QTextLayout& layout, double width, double lineHeight)
{
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Design metrics keep the text widths from depending on the paint device.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no height until it is given a width or a column count; the largest count
        // keeps unwrapped text on one line.
        if (width > 0)
            line.setLineWidth(width);
        else
            line.setNumColumns(std::numeric_limits<int>::max());
        line.setPosition(QPointF(0, y));
        // The last line is stretched too: three lines of 16 at 1.15 take 55.2.
        y += line.height() * lineHeight;
    }
    layout.endLayout();
    return y;
}

QPainterPath roundedBox(const QRectF& box, double radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

} // namespace

DeskCard::DeskCard(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(&m_motion, &DeskCardMotion::moved, this, [this] {
        // Tilt, lift and press also raise this signal, but they are not part of the picture.
        if (shadow() != m_drawnShadow)
            polish();
    });
    connect(&WelcomeLook::shared(), &WelcomeLook::changed, this, [this] {
        layOut();
        redraw();
    });
}

void DeskCard::setCard(const QVariantMap& card)
{
    if (card == m_card)
        return;
    m_card = card;
    m_motion.setTilt(card.value(QStringLiteral("tilt")).toDouble());
    layOut();
    redraw();
    Q_EMIT cardChanged();
}

QString DeskCard::text() const
{
    return m_card.value(QStringLiteral("text")).toString();
}

QColor DeskCard::fill() const
{
    return m_card.value(QStringLiteral("fill")).value<QColor>();
}

bool DeskCard::butter() const
{
    return m_card.value(QStringLiteral("butter")).toBool();
}

double DeskCard::radius() const
{
    return m_card.value(QStringLiteral("radius")).toDouble();
}

void DeskCard::layOut()
{
    m_texts.clear();
    // Without a width there is nothing to wrap against; geometryChange calls again once the width
    // changes.
    if (width() <= 0 || m_card.isEmpty())
        return;
    // These paddings equal those DeskObjectsModel measures with. If they differed, the text could
    // wrap into other lines than the card's width was chosen for.
    const double padding = butter() ? 18 : 16;
    const double spacing = butter() ? 8 : 6;
    QFont tag = QGuiApplication::font();
    tag.setPixelSize(11);
    tag.setWeight(QFont::DemiBold);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    tag.setCapitalization(QFont::AllUppercase);
    QFont title(WelcomeLook::brandFamily());
    title.setPixelSize(butter() ? 19 : 18);
    title.setWeight(QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.36);
    QFont body = QGuiApplication::font();
    body.setPixelSize(13);
    const QVariantMap& card = m_card;
    const auto colour = [&card](const char* key) { return card.value(QString::fromLatin1(key)).value<QColor>(); };
    double y = padding;
    const auto add = [&](const QString& text, const QFont& font, const QColor& color, double wrapWidth,
                         double lineHeight) {
        // Placed at the current y, which the caller then advances by the returned height.
        // QTextLayout cannot be copied, so the vector holds it by pointer.
        Text laid{std::make_unique<QTextLayout>(text, font), color, QPointF(padding, y)};
        const double height = layOutText(*laid.layout, wrapWidth, lineHeight);
        m_texts.push_back(std::move(laid));
        return height;
    };
    y += add(card.value(QStringLiteral("tag")).toString(), tag, colour("tagColor"), 0, 1) + spacing;
    y += add(card.value(QStringLiteral("title")).toString(), title, WelcomeLook::shared().fixedInk(), 0, 1) + spacing;
    const double textWidth = width() - 2 * padding;
    const double textHeight = add(text(), body, colour("textColor"), textWidth, 1.15);
    // The body text was added last, so back() is the one whose lines are counted.
    m_lineCount = m_texts.back().layout->lineCount();
    m_textBox = QRectF(padding, y, textWidth, textHeight);
    // A text ending at 90 makes the card 106 high, or 112 when butter.
    setImplicitHeight(y + textHeight + (butter() ? 22 : 16));
    Q_EMIT laidOut();
}

QRectF DeskCard::shadow() const
{
    // At rest the radius of 12 gives a scale of 1.02 and the drop moves the box by 6; at hover
    // progress 1 these are 1.03 and 8.
    const double scale = 1 + m_motion.shadowRadius() / 600;
    const QPointF middle(width() / 2, height() / 2 + m_motion.shadowDrop() * 0.5);
    const QSizeF size = QSizeF(width(), height()) * scale;
    return QRectF(middle - QPointF(size.width(), size.height()) / 2, size);
}

QRectF DeskCard::pictureBox() const
{
    // The shadow's reach when lifted furthest: scaled by 1.03 and dropped 8.
    const QSizeF lifted = QSizeF(width(), height()) * 1.03;
    // The division by 2 centres the box and turns the 16 into the drop of 8.
    const QRectF shadow(QPointF(width() - lifted.width(), height() - lifted.height() + 16) / 2, lifted);
    return QRectF(0, 0, width(), height()).united(shadow).adjusted(-margin, -margin, margin, margin);
}

QImage DeskCard::picture(double ratio) const
{
    const QRectF box = pictureBox();
    // Rounded up, so that a fractional pixel at the far edges is not cut off, and at least 1 so
    // that the image is never null for lack of size.
    QImage image(std::max(1, int(std::ceil(box.width() * ratio))), std::max(1, int(std::ceil(box.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lets the rest be painted in card coordinates. For a card 200 wide the box starts at -5: 3
    // for the shadow's overhang and 2 for the margin.
    painter.translate(-box.topLeft());
    QColor shade = WelcomeLook::shared().fixedInk();
    shade.setAlphaF(float(shade.alphaF() * m_motion.shadowOpacity() * 0.5));
    // Nothing is under the shadow yet: its colour is written, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(roundedBox(shadow(), radius() * (1 + m_motion.shadowRadius() / 600)), shade);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(roundedBox(QRectF(0, 0, width(), height()), radius()), fill());
    for (const Text& text : m_texts) {
        painter.setPen(text.color);
        text.layout->draw(&painter, text.at);
    }
    return image;
}

void DeskCard::redraw()
{
    // No window has a pixel ratio of 0, so the comparison in updatePolish fails and the picture is
    // made again.
    m_drawnRatio = 0;
    polish();
}

void DeskCard::updatePolish()
{
    if (!window() || width() <= 0 || height() <= 0)
        return;
    const double ratio = window()->effectiveDevicePixelRatio();
    // Shadow opacity and radius need no comparison of their own: they follow the same hover value
    // as the box.
    if (ratio == m_drawnRatio && shadow() == m_drawnShadow)
        return;
    m_drawnRatio = ratio;
    m_drawnShadow = shadow();
    m_picture = picture(ratio);
    m_pictureNew = true;
    update();
}

// With a threaded render loop this runs on the render thread while the GUI thread is blocked, so
// m_picture can be read without a lock.
QSGNode* DeskCard::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (m_picture.isNull()) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, so the picture is uploaded even if an earlier node already
        // took it.
        m_pictureNew = true;
    }
    if (std::exchange(m_pictureNew, false)) {
        node->setTexture(window()->createTextureFromImage(m_picture, QQuickWindow::TextureHasAlphaChannel));
        // Uses the image's own size in points, which rounding up can make slightly larger than
        // pictureBox(), so the pixels are not squeezed.
        node->setRect(QRectF(pictureBox().topLeft(), m_picture.deviceIndependentSize()));
    }
    return node;
}

void DeskCard::geometryChange(const QRectF& now, const QRectF& before)
{
    QQuickItem::geometryChange(now, before);
    // Only the width affects wrapping. Skipping height changes also keeps the implicit height set
    // by layOut from starting another layout.
    if (now.width() != before.width())
        layOut();
    if (now.size() != before.size())
        redraw();
}

void DeskCard::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        redraw();
}

void DeskCard::hoverEnterEvent(QHoverEvent*)
{
    m_motion.setHovered(true);
}

void DeskCard::hoverLeaveEvent(QHoverEvent*)
{
    m_motion.setHovered(false);
}

void DeskCard::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the card the mouse grabber, so the release arrives here too.
    event->accept();
    m_motion.setPressed(true);
}

void DeskCard::mouseReleaseEvent(QMouseEvent*)
{
    m_motion.setPressed(false);
}

void DeskCard::mouseUngrabEvent()
{
    // A grab taken away brings no release, so the press has to end here as well.
    m_motion.setPressed(false);
}

} // namespace vimsel
