#include "screen/NoteCard.h"

#include "kit/BrandFonts.h"
#include "kit/Graphemes.h"
#include "kit/TextMeasure.h"
#include "screen/NoteLayout.h"
#include "voice/WritingText.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vimsel {

namespace {

QStringList graphemes(const QString& text)
{
    QStringList out;
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        out << text.mid(bounds[i], bounds[i + 1] - bounds[i]);
    return out;
}

QFont face(const QString& family, double size, QFont::Weight weight)
{
    QFont font(family);
    font.setPixelSize(int(std::round(size)));
    font.setWeight(weight);
    return font;
}

const QColor paper{220, 239, 251};
const QColor caption{31, 95, 143};
const QColor headlineColor{22, 22, 29};
const QColor bodyColor{42, 74, 98};

} // namespace

NoteCard::NoteCard(const QString& label, double slant, QQuickItem* parent) : QQuickPaintedItem(parent)
{
    const NoteLayout::Split split = NoteLayout::split(Graphemes::left(label, 140));
    m_headline = split.headline;
    m_body = split.body;
    m_headlineSize = NoteLayout::headlineSize(m_headline);
    const QString brand = QString::fromLatin1(brandFamily);
    const bool hasBrand = QFontDatabase::families().contains(brand);
    m_headlineFont = face(hasBrand ? brand : QString::fromLatin1(interfaceFamily), m_headlineSize, QFont::Bold);
    m_headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_bodyFont = face(QString::fromLatin1(interfaceFamily), 13, QFont::Normal);
    m_headlineHeight = std::ceil(TextMeasure::wrapped(m_headline, m_headlineFont, 196).size.height() * 1.08);
    double extra = 0;
    if (m_body) {
        const TextMeasure::Wrapped body = TextMeasure::wrapped(*m_body, m_bodyFont, 196);
        m_bodyHeight = std::ceil(body.lines * 19.0);
        extra = m_bodyHeight + 6;
    }
    m_characters = graphemes(m_headline);
    m_headlineLength = int(m_characters.size());
    if (m_body)
        m_characters += graphemes(*m_body);
    setSize({cardWidth, m_headlineHeight + 54 + extra});
    setTransformOrigin(QQuickItem::Center);
    setRotation(slant * 180 / M_PI);
    setAntialiasing(true);
}

void NoteCard::setWritten(int count, bool caret, const QColor& pen)
{
    m_written = std::clamp(count, 0, length());
    m_caret = caret;
    m_pen = pen;
    update();
}

QPainterPath NoteCard::drawnOutline() const
{
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, width(), height()), 16, 16);
    return card;
}

void NoteCard::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, width(), height()), 16, 16);
    painter->fillPath(card.translated(0, 3), QColor(22, 22, 29, 40));
    painter->fillPath(card, paper);

    QFont captionFont = face(QString::fromLatin1(interfaceFamily), 11, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    painter->setFont(captionFont);
    painter->setPen(caption);
    painter->drawText(QRectF(16, 15, 120, 15), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("NOTE"));

    const auto textOf = [this](int from, int to) {
        QString out;
        for (int i = from; i < to; ++i)
            out += m_characters[i];
        return out;
    };
    // The caret stands in the pen colour after the last written character.
    using Run = WritingText::Run;
    const auto runs = [&textOf](int from, int to, bool caret) {
        QList<Run> list{{textOf(from, to), Run::Style::written}};
        if (caret)
            list << Run{QString(QChar(WritingText::penMark)), Run::Style::pen};
        return list;
    };
    const int headlineShown = std::min(m_written, m_headlineLength);
    painter->save();
    painter->translate(16, 36);
    WritingText::paint(*painter, runs(0, headlineShown, m_caret && m_written <= m_headlineLength), m_headlineFont,
                       headlineColor, m_pen, 198);
    painter->restore();
    if (m_body && m_written > m_headlineLength) {
        painter->save();
        painter->translate(16, m_headlineHeight + 42);
        WritingText::paint(*painter, runs(m_headlineLength, m_written, m_caret), m_bodyFont, bodyColor, m_pen, 198);
        painter->restore();
    }
}

} // namespace vimsel
