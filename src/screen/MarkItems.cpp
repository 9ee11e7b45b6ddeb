#include "screen/MarkItems.h"

#include "kit/BrandFonts.h"
#include "kit/Graphemes.h"
#include "kit/TextMeasure.h"
#include "screen/InkPalette.h"

#include <QPainter>

#include <cmath>

namespace vimsel {

namespace {

QFont interfaceFont(double size, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(interfaceFamily));
    font.setPixelSize(int(std::round(size)));
    font.setWeight(weight);
    return font;
}

} // namespace

MarkShape::MarkShape(const QPainterPath& path, const QColor& fill, const QColor& stroke, double strokeWidth,
                     QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_fill(fill)
    , m_stroke(stroke)
    , m_strokeWidth(strokeWidth)
{
    const double grow = strokeWidth + 1;
    const QRectF frame = path.boundingRect().adjusted(-grow, -grow, grow, grow);
    setPosition(frame.topLeft());
    setSize(frame.size());
    m_path = path.translated(-frame.topLeft());
    m_path.setFillRule(Qt::OddEvenFill);
    setAntialiasing(true);
}

void MarkShape::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(m_path, m_fill);
    if (m_strokeWidth > 0)
        painter->strokePath(m_path, QPen(m_stroke, m_strokeWidth));
}

QPainterPath MarkShape::drawnOutline() const
{
    QPainterPath outline = m_path;
    if (m_strokeWidth > 0)
        outline = outline.united(strokeOutline(m_path, QPen(m_stroke, m_strokeWidth)));
    return outline;
}

MarkBadge::MarkBadge(qint64 number, bool small, const QString& inkName, QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_text(QString::number(number))
    , m_small(small)
{
    const double d = small ? 18 : 22;
    setSize({d, d});
    const PenColors pen = penColors(inkName);
    static const QStringList whiteDigits{QStringLiteral("ocean"), QStringLiteral("ember"), QStringLiteral("rose"),
                                         QStringLiteral("mint"),  QStringLiteral("sky"),   QStringLiteral("mono")};
    m_fill = small ? inkColor::white : pen.fill;
    m_border = small ? pen.ink : inkColor::white;
    m_digits = !small && whiteDigits.contains(inkName) ? inkColor::white : inkColor::black;
    setAntialiasing(true);
}

void MarkBadge::paint(QPainter* painter)
{
    const double d = width();
    const double border = m_small ? 1.5 : 2;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_border, border));
    painter->setBrush(m_fill);
    painter->drawEllipse(QRectF(border / 2, border / 2, d - border, d - border));
    painter->setPen(m_digits);
    painter->setFont(interfaceFont(m_small ? 11 : 12, QFont::Bold));
    painter->drawText(QRectF(0, 0, d, d), Qt::AlignCenter, m_text);
}

QPainterPath MarkBadge::drawnOutline() const
{
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, width(), width()));
    return circle;
}

MarkTag::MarkTag(const QString& label, const QString& inkName, QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_text(Graphemes::left(label, 40))
    , m_font(interfaceFont(12, QFont::DemiBold))
    , m_ink(penColors(inkName).ink)
{
    setSize({std::ceil(TextMeasure::width(m_text, m_font)) + 34, 24});
    setAntialiasing(true);
}

void MarkTag::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(inkColor::white, 1.5));
    painter->setBrush(inkColor::black);
    painter->drawRoundedRect(QRectF(0.75, 0.75, width() - 1.5, 22.5), 11.25, 11.25);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_ink);
    painter->drawEllipse(QRectF(11.5, 8, 8, 8));
    painter->setPen(inkColor::white);
    painter->setFont(m_font);
    // Plain text only: no markup is read from a label.
    painter->drawText(QRectF(25.5, 0, width() - 25.5, 24), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      m_text);
}

QPainterPath MarkTag::drawnOutline() const
{
    QPainterPath pill;
    pill.addRoundedRect(QRectF(0, 0, width(), 24), 12, 12);
    return pill;
}

} // namespace vimsel
