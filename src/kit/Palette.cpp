#include "kit/Palette.h"

namespace vimsel {

QColor Palette::color(Name name, bool dark)
{
    const auto pick = [dark](QColor darkColor, QColor other) { return dark ? darkColor : other; };
    switch (name) {
    case Name::cardFill: return pick(QColor(38, 38, 47), QColor(22, 22, 29));
    case Name::raisedFill: return pick(QColor(52, 52, 63), QColor(38, 38, 47));
    case Name::edge: return pick(QColor(74, 74, 88), QColor(58, 58, 70));
    case Name::white: return QColor(255, 255, 255);
    case Name::softText: return QColor(201, 201, 212);
    case Name::mutedText: return QColor(185, 185, 198);
    case Name::accent: return QColor(255, 106, 43);
    case Name::accentHover: return pick(QColor(255, 130, 70), QColor(242, 86, 26));
    case Name::ink: return QColor(22, 22, 29);
    case Name::sky: return QColor(143, 227, 245);
    case Name::peach: return QColor(255, 217, 199);
    case Name::mint: return QColor(207, 242, 221);
    case Name::brand: return pick(QColor(255, 122, 69), QColor(232, 84, 26));
    }
    return {};
}

} // namespace vimsel
