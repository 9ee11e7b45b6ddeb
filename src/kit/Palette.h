#pragma once

#include <QColor>

namespace vimsel {

// The shared named colours of the design kits. Dynamic entries carry one
// sRGB triple for the dark appearance and one for every other; the rest
// are fixed.
class Palette {
public:
    enum class Name {
        cardFill,
        raisedFill,
        edge,
        white,
        softText,
        mutedText,
        accent,
        accentHover,
        ink,
        sky,
        peach,
        mint,
        brand,
        // The application's windows (settings, updates): surfaces, lines,
        // text, the accent's shades, and the tones of pills and badges.
        page,
        card,
        sunken,
        hover,
        selected,
        line,
        lineStrong,
        text,
        text2,
        muted,
        dot,
        accentText,
        accentWash,
        onAccent,
        yellowFill,
        yellowPaper,
        yellowInk,
        yellowInkDark,
        greenPaper,
        greenInk,
        peachInk,
        skyFill,
        skyInk,
    };

    Palette() = delete;
    static QColor color(Name name, bool dark);
};

} // namespace vimsel
