#include "boards/NoteItemLook.h"

#include "boards/BoardFonts.h"
#include "kit/Graphemes.h"
#include "kit/Palette.h"

#include <algorithm>

namespace vimsel {

NoteItemLook::Style NoteItemLook::style(ColorFamily family)
{
    const auto color = [](Palette::Name name) { return Palette::light(name); };
    switch (family) {
    case ColorFamily::blue: return {color(Palette::Name::skyInk), color(Palette::Name::skyFill), false};
    case ColorFamily::red:
    case ColorFamily::pink: return {color(Palette::Name::peachInk), color(Palette::Name::peachFill), false};
    case ColorFamily::green: return {color(Palette::Name::greenInk), color(Palette::Name::greenFill), false};
    case ColorFamily::yellow:
    case ColorFamily::grey:
    case ColorFamily::none: break;
    }
    return {color(Palette::Name::yellowInk), color(Palette::Name::yellowFill), true};
}

double NoteItemLook::cardWidth(int characters, bool sticky, double width, double scale)
{
    double limit = sticky ? 210 : 228;
    if (characters > 140)
        limit = 320;
    else if (characters > 70)
        limit = 270;
    return std::min(std::max(width - 24 * scale, 160 * scale), limit * scale);
}

NoteItemLook::NoteItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                           const Board::Note& note, double width, double tilt, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_style(style(BoardColors::colorFamily(note.color)))
    , m_tilt(tilt)
    , m_cardWidth(cardWidth(int(Graphemes::count(note.text)), m_style.sticky, width, metrics.scale))
{
    const double s = metrics.scale;
    const double size = (sticky() ? 19 : 18) * s;
    WrittenTextLook::Style writing{BoardFonts::brand(size, FontWeight::Bold, -0.02 * size),
                                   Palette::light(Palette::Name::ink), (sticky() ? 1.5 : 2.5) * s, 0.15, 55, false};
    m_text = new WrittenTextLook(motion, metrics, environment.writing, note.text, writing,
                                 m_cardWidth - 2 * padding(), this);
    connect(m_text, &ItemLook::changed, this, &ItemLook::changed);
}

QFont NoteItemLook::labelFont() const
{
    return BoardFonts::system(11 * scale(), FontWeight::Semibold, 1.1 * scale());
}

QRectF NoteItemLook::card() const
{
    const double s = scale();
    const double label = BoardFonts::lineHeight(labelFont(), 0);
    const double bottom = (sticky() ? 22 : 16) * s;
    return QRectF(10 * s, 4 * s, m_cardWidth, padding() + label + spacing() + m_text->implicitHeight() + bottom);
}

bool NoteItemLook::update(const Board::Item& item)
{
    const auto* note = std::get_if<Board::Note>(&item);
    if (!note || style(BoardColors::colorFamily(note->color)).sticky != sticky()
        || style(BoardColors::colorFamily(note->color)).paper != paper()
        || cardWidth(int(Graphemes::count(note->text)), sticky(), width(), scale()) != m_cardWidth)
        return false;
    m_text->setText(note->text);
    return true;
}

} // namespace vimsel
