#include "kit/Palette.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace vimsel {

namespace {

struct Entry {
    QRgb light;
    QRgb dark;
};

constexpr Entry fixed(QRgb value)
{
    return {value, value};
}

constexpr std::array<Entry, Palette::entryCount> entries{{
    {0xFBFBF8, 0x16161D}, // page
    {0xFFFFFF, 0x26262F}, // card
    {0xF4F4EF, 0x1E1E26}, // sunken
    {0xF0F0EA, 0x2E2E38}, // hover
    {0xE1E1DA, 0x3A3A46}, // selected
    {0xE7E7E1, 0x2E2E38}, // line
    {0xD9D9D2, 0x2E2E38}, // divider
    {0xD9D9D2, 0x4A4A58}, // lineStrong
    {0x16161D, 0xFFFFFF}, // text
    {0x3F3F49, 0xC9C9D4}, // text2
    {0x5B5B66, 0xB9B9C6}, // muted
    fixed(0x8A8A94),      // dot
    {0x18703F, 0x7ADBA6}, // success
    fixed(0xFF6A2B),      // accent
    {0xF2561A, 0xFF8246}, // accentDeep
    {0xE8541A, 0xFF7A45}, // accentInk
    {0xB83A06, 0xFF9A66}, // accentText
    {0xFFE8DC, 0x3A2016}, // accentWash
    fixed(0x16161D),      // onAccent
    {0x0E0E14, 0x2A2A35}, // shade
    fixed(0xFFFFFF),      // white
    fixed(0xB9B9C6),      // islandMuted
    {0x16161D, 0x26262F}, // darkCard
    {0x26262F, 0x34343F}, // darkRaised
    {0x3A3A46, 0x4A4A58}, // darkLine
    fixed(0xFFFFFF),      // darkText
    fixed(0xC9C9D4),      // darkText2
    fixed(0xB9B9C6),      // darkMuted
    fixed(0x16161D),      // ink
    fixed(0xFFFFFF),      // paper
    fixed(0x8FE3F5),      // cyan
    fixed(0x8FE3F5),      // cyan2
    fixed(0x4A7DFF),      // blue
    fixed(0xE1D9A6),      // khaki
    fixed(0xFFE88A),      // yellowFill
    fixed(0xFFF4C2),      // yellowPaper
    fixed(0xF2E39A),      // yellowEdge
    fixed(0x7A5B00),      // yellowInk
    fixed(0x5A4A10),      // yellowInkDark
    fixed(0xCFF2DD),      // greenFill
    fixed(0xDDF5EA),      // greenPaper
    fixed(0xBFE6CF),      // greenEdge
    fixed(0x18703F),      // greenInk
    fixed(0x2F5A42),      // greenInkDark
    fixed(0x0F2E1D),      // greenInkDeep
    fixed(0xFFD9C7),      // peachFill
    fixed(0x9A3F12),      // peachInk
    fixed(0x7A3A1A),      // peachInkDark
    fixed(0xDCEFFB),      // skyFill
    fixed(0xC5E2F5),      // skyEdge
    fixed(0x1F5F8F),      // skyInk
    fixed(0x2A4A62),      // skyInkDark
    fixed(0xB7D6EE),      // skyPale
}};

} // namespace

QColor Palette::color(Name name, bool dark)
{
    const int index = int(name);
    if (index < 0 || index >= entryCount)
        return {};
    const Entry& entry = entries[std::size_t(index)];
    return QColor(dark ? entry.dark : entry.light);
}

bool Palette::desktopDark()
{
    return qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace vimsel
