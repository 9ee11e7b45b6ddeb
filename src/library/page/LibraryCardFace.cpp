/*
 * Paints a library card's paper, picture, badge, star and button look into one item, from the
 * paper up. Parts that repeat between cards go through keptPart, which paints them once into a
 * transparent image and hands that image out again, while the picture, the placeholder symbol and
 * the star are drawn straight onto the item. The kept images lie in one table shared by all cards
 * behind a mutex. Writing a property emits changed, which asks for a repaint.
 */
#include "library/page/LibraryCardFace.h"

#include "boards/DotPaper.h"
#include "kit/SettingsKit.h"
#include "kit/StrokeSymbol.h"
#include "kit/WindowPalette.h"
#include "library/page/LibraryPalette.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace vimsel {

namespace {

constexpr double paperRadius = 10;
constexpr double dotSpacing = 14;
constexpr double dotRadius = 1;
constexpr double badgeHeight = 20;
constexpr double starSide = 28;
constexpr double moreSide = 32;
constexpr double buttonHeight = 26;
constexpr double buttonPadding = 10;
constexpr double buttonSpacing = 6;

QFont demiBold(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

// A capsule or circle with a one-point border inside its frame.
void paintCapsule(QPainter* painter, const QRectF& frame, const QColor& fill, const QColor& border)
{
    // Half the height turns the short ends into half circles, and a square frame such as the
    // star's into a full circle.
    const double radius = frame.height() / 2;
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(frame, radius, radius);
    if (border.alpha() > 0) {
        painter->setPen(QPen(border, 1));
        painter->setBrush(Qt::NoBrush);
        // The pen is one point wide and centred on its path, so the path lies half a point in to
        // keep the line inside the frame. A badge 20 high has a fill of radius 10 and a border of
        // radius 9.5.
        painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
}

// One line of text centred in `frame` on whole points, as a centred Text item lies.
void paintCentred(QPainter* painter, const QRectF& frame, const QString& text)
{
    // Measures with the font already set on the painter, so callers set theirs before the call.
    const QFontMetricsF metrics(painter->font());
    // A label 40.2 wide in a frame 61 wide leaves 20.8, half of it 10.4, so the text starts 10
    // points in. Text wider than the frame gets a negative offset and spills over on both sides.
    const double x = frame.x() + std::round((frame.width() - metrics.horizontalAdvance(text)) / 2);
    const double top = frame.y() + std::round((frame.height() - metrics.height()) / 2);
    // drawText with a point takes the baseline, hence the added ascent.
    painter->drawText(QPointF(x, top + metrics.ascent()), text);
}

// A part that looks alike on every card of its size (the paper and the
// badge of a kind, the buttons at rest), painted once and kept; faces
// may paint off the GUI thread.
QImage keptPart(const QString& key, const QSizeF& size, double scale, const std::function<void(QPainter*)>& paint)
{
    static QMutex lock;
    static QHash<QString, QImage> parts;
    // Key, size and scale alone choose the image, so parts that look different need different
    // keys. A sketch's paper of 220 by 150 at scale 2 is filed as paper|sketch|220x150@2.
    const QString full = QStringLiteral("%1|%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(scale);
    // Held until the return, painting included. QMutex is not recursive, so a paint callback that
    // called keptPart itself would hang.
    const QMutexLocker locked(&lock);
    if (const auto kept = parts.constFind(full); kept != parts.constEnd())
        return *kept;
    // Sized in device pixels, 440 by 300 for 220 by 150 at scale 2; the ratio set next lets the
    // callback draw in points.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(&painter);
    painter.end();
    // Sizes change with the window: a few kept at a time.
    if (parts.size() >= 32)
        parts.clear();
    // With 32 parts held the table is emptied first, so it never grows past 32. Images handed out
    // earlier stay valid, since QImage counts the users of its data.
    parts.insert(full, image);
    return image;
}

double scaleOf(const QPainter* painter)
{
    return painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
}

} // namespace

LibraryCardFace::LibraryCardFace(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    // The MEMBER properties have no setter here: their generated writes emit changed when the
    // value differs, and this connection turns that into a repaint.
    connect(this, &LibraryCardFace::changed, this, [this] { update(); });
}

void LibraryCardFace::setImage(const QImage& image)
{
    m_image = image;
    Q_EMIT changed();
}

QRectF LibraryCardFace::pictureFrame() const
{
    const double margin = m_sketch ? 6 : 8;
    return QRectF(0, 0, width(), pictureHeight()).adjusted(margin, margin, -margin, -margin);
}

QRectF LibraryCardFace::starFrame() const
{
    return QRectF(width() - 8 - starSide, 8, starSide, starSide);
}

void LibraryCardFace::paint(QPainter* painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintPaper(painter);
    paintBadge(painter);
    if (showsStar())
        paintStar(painter);
    if (!m_controlsMade)
        paintControls(painter);
}

void LibraryCardFace::paintPaper(QPainter* painter) const
{
    const QRectF paper(0, 0, width(), pictureHeight());
    const QImage dotted = keptPart(m_sketch ? QStringLiteral("paper|sketch") : QStringLiteral("paper|board"), paper.size(),
                                   scaleOf(painter), [&](QPainter* part) {
        QPainterPath round;
        round.addRoundedRect(paper, paperRadius, paperRadius);
        part->setClipPath(round);
        part->fillRect(paper, m_sketch ? LibraryPalette::skyTint() : LibraryPalette::paper());
        DotPaper::paintDots(part, paper, dotSpacing, dotRadius,
                            m_sketch ? LibraryPalette::skyDots() : LibraryPalette::boardDots());
    });
    painter->drawImage(paper, dotted);
    // Neither branch runs when a picture is announced but its image is null: the card then shows
    // bare paper, without the symbol.
    if (showsPicture()) {
        const QRectF frame = pictureFrame();
        // Fits the picture whole and centres it: 400 by 200 in a board's 204 by 134 becomes 204 by
        // 102, and the 32 points left over put its top at 8 + 16 = 24.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.x() + (frame.width() - scaled.width()) / 2,
                            frame.y() + (frame.height() - scaled.height()) / 2, scaled.width(), scaled.height());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, m_image);
        painter->restore();
    } else if (showsPlaceholder()) {
        const QRectF symbol(paper.center() - QPointF(15, 15), QSizeF(30, 30));
        StrokeSymbol::paintSymbol(painter, m_sketch ? QStringLiteral("cube") : QStringLiteral("rectangle.on.rectangle"),
                                  symbol, m_sketch ? LibraryPalette::skyInk() : LibraryPalette::grey());
    }
}

void LibraryCardFace::paintBadge(QPainter* painter) const
{
    if (m_badge.isEmpty())
        return;
    const QFont font = demiBold(11);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(m_badge);
    const QSizeF size(textWidth + 2 * SettingsKit::badgePadding(false), badgeHeight);
    const QImage badge = keptPart(QStringLiteral("badge|") + m_badge, size, scaleOf(painter), [&](QPainter* part) {
        const QString tone = QStringLiteral("grey");
        const QRectF frame(QPointF(0, 0), size);
        paintCapsule(part, frame, SettingsKit::toneFill(tone), SettingsKit::badgeBorder(tone));
        part->setPen(SettingsKit::toneText(tone));
        part->setFont(font);
        paintCentred(part, frame, m_badge);
    });
    painter->drawImage(QRectF(QPointF(8, pictureHeight() - 8 - badgeHeight), size), badge);
}

void LibraryCardFace::paintStar(QPainter* painter) const
{
    const QRectF frame = starFrame();
    paintCapsule(painter, frame, LibraryPalette::surface(), LibraryPalette::hairline());
    StrokeSymbol::paintSymbol(painter, m_starred ? QStringLiteral("star.fill") : QStringLiteral("star"),
                              QRectF(frame.center() - QPointF(6.5, 6.5), QSizeF(13, 13)),
                              m_starred ? LibraryPalette::orange() : LibraryPalette::muted());
}

void LibraryCardFace::paintControls(QPainter* painter) const
{
    const QSizeF size(width(), moreSide);
    // The separator keeps the labels apart in the key, so two buttons A and B do not share an
    // image with a single button AB.
    const QImage controls = keptPart(QStringLiteral("controls|") + m_actions.join(QChar(0x1F)), size, scaleOf(painter),
                                     [&](QPainter* part) {
        const QRectF more(size.width() - moreSide, 0, moreSide, moreSide);
        const QFont font = demiBold(12);
        const QFontMetricsF metrics(font);
        part->setFont(font);
        double x = 0;
        const double y = more.center().y() - buttonHeight / 2;
        for (const QString& action : m_actions) {
            // The text width is rounded up before the padding: 40.2 becomes 41, the button 61
            // wide, and the next one starts at 61 + 6 = 67.
            const QRectF frame(x, y, std::ceil(metrics.horizontalAdvance(action)) + 2 * buttonPadding, buttonHeight);
            paintCapsule(part, frame, WindowPalette::card(), WindowPalette::lineStrong());
            part->setPen(WindowPalette::text());
            paintCentred(part, frame, action);
            x = frame.right() + buttonSpacing;
        }
        // The menu button lies over the buttons where the card is narrow.
        paintCapsule(part, more, LibraryPalette::paper(), Qt::transparent);
        StrokeSymbol::paintSymbol(part, QStringLiteral("ellipsis"),
                                  QRectF(more.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), LibraryPalette::secondary());
    });
    painter->drawImage(QRectF(QPointF(0, height() - moreSide), size), controls);
}

} // namespace vimsel
