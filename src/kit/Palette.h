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
        // The job page's entries; it is drawn in the light appearance.
        paper,
        card,
        cardPressed,
        tile,
        line,
        lineStrong,
        inkSoft,
        inkMuted,
        link,
        accentTint,
        accentEdge,
        onAccent,
        green,
        ring,
        skyFill,
        skyMark,
        skyInk,
        butterFill,
        butterMark,
        butterInk,
        mintFill,
        mintMark,
        mintInk,
        mintDeep,
        peachFill,
        peachMark,
        peachInk,
    };

    Palette() = delete;
    static QColor color(Name name, bool dark);
};

} // namespace vimsel
