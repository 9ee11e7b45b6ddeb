#pragma once

#include <QColor>

namespace vimsel {

// The program's shared named colours. Adaptive entries carry one sRGB
// triple for the dark appearance and one for every other; fixed entries
// have one value. Boards draw with the light values only.
class Palette {
public:
    enum class Name {
        // Adaptive.
        page,
        card,
        sunken,
        hover,
        selected,
        line,
        divider,
        lineStrong,
        text,
        text2,
        muted,
        dot,
        success,
        accent,
        accentDeep,
        accentInk,
        accentText,
        accentWash,
        onAccent,
        shade,
        white,
        islandMuted,
        darkCard,
        darkRaised,
        darkLine,
        darkText,
        darkText2,
        darkMuted,
        // Fixed.
        ink,
        paper,
        cyan,
        cyan2,
        blue,
        khaki,
        yellowFill,
        yellowPaper,
        yellowEdge,
        yellowInk,
        yellowInkDark,
        greenFill,
        greenPaper,
        greenEdge,
        greenInk,
        greenInkDark,
        greenInkDeep,
        peachFill,
        peachInk,
        peachInkDark,
        skyFill,
        skyEdge,
        skyInk,
        skyInkDark,
        skyPale,
        // The notch kit's names.
        cardFill = darkCard,
        raisedFill = darkRaised,
        edge = darkLine,
        softText = darkText2,
        mutedText = darkMuted,
        accentHover = accentDeep,
        brand = accentInk,
        sky = cyan,
        peach = peachFill,
        mint = greenFill,
    };
    static constexpr int entryCount = int(Name::skyPale) + 1;

    Palette() = delete;
    static QColor color(Name name, bool dark);
    // The value outside the dark appearance, as boards draw it.
    static QColor light(Name name) { return color(name, false); }
    // Whether the application's window colour, the desktop's, is a dark one.
    static bool desktopDark();
};

} // namespace vimsel
