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
    case Name::page: return pick(QColor(22, 22, 29), QColor(251, 251, 248));
    case Name::card: return pick(QColor(38, 38, 47), QColor(255, 255, 255));
    case Name::sunken: return pick(QColor(30, 30, 38), QColor(244, 244, 239));
    case Name::hover: return pick(QColor(46, 46, 56), QColor(240, 240, 234));
    case Name::selected: return pick(QColor(58, 58, 70), QColor(225, 225, 218));
    case Name::line: return pick(QColor(46, 46, 56), QColor(231, 231, 225));
    case Name::lineStrong: return pick(QColor(74, 74, 88), QColor(217, 217, 210));
    case Name::text: return pick(QColor(255, 255, 255), QColor(22, 22, 29));
    case Name::text2: return pick(QColor(201, 201, 212), QColor(63, 63, 73));
    case Name::muted: return pick(QColor(185, 185, 198), QColor(91, 91, 102));
    case Name::dot: return QColor(138, 138, 148);
    case Name::accentText: return pick(QColor(255, 154, 102), QColor(184, 58, 6));
    case Name::accentWash: return pick(QColor(58, 32, 22), QColor(255, 232, 220));
    case Name::onAccent: return QColor(22, 22, 29);
    case Name::yellowFill: return QColor(255, 232, 138);
    case Name::yellowPaper: return QColor(255, 244, 194);
    case Name::yellowInk: return QColor(122, 91, 0);
    case Name::yellowInkDark: return QColor(90, 74, 16);
    case Name::greenPaper: return QColor(221, 245, 234);
    case Name::greenInk: return QColor(24, 112, 63);
    case Name::peachInk: return QColor(154, 63, 18);
    case Name::skyFill: return QColor(220, 239, 251);
    case Name::skyInk: return QColor(31, 95, 143);
    }
    return {};
}

} // namespace vimsel
