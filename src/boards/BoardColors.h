#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace vimsel {

// The families that colour words select for tiles, notes and bars.
enum class ColorFamily { blue, red, yellow, green, pink, grey, none };

// The fixed inks of board paper: boards draw light in every appearance.
struct SheetInk {
    QColor text;
    QColor text2;
    QColor muted;
    QColor line;
    QColor lineStrong;
    QColor surface;
    QColor sunken;
    QColor dot;

    static const SheetInk& board();
};

// Colour words and hex colours as the assistant writes them. Pure.
class BoardColors {
public:
    BoardColors() = delete;

    // Six hexadecimal digits once "#" is trimmed from both ends, else none.
    static std::optional<QColor> hexColor(const QString& text);
    // The family of a colour word (any case, spaces and tabs around it), or
    // of a hex colour by its hue; none for anything else.
    static ColorFamily colorFamily(const std::optional<QString>& word);
    static ColorFamily colorFamilyOfHex(const QString& text);
    // The colour of a 3-D model part; unknown words give defaultModelColor.
    static QColor modelColor(const std::optional<QString>& word);
    // Violet and purple hues turned to a warm pink (hue 340).
    static QColor withoutPurple(const QColor& color);

    // Tile tones: the family's background, and its text and accent colour;
    // grey and none share the grey tone.
    static QColor tileFill(ColorFamily family);
    static QColor tileInk(ColorFamily family);
    // The small text of a flow tile.
    static QColor tileSmallInk(ColorFamily family);
    // A tile's family with none counted as blue.
    static ColorFamily toneOf(const std::optional<QString>& word);

    static QColor defaultModelColor() { return QColor(0x89, 0xB2, 0xD2); }
    static QColor highlight() { return QColor(0xE8, 0x54, 0x1A); }
};

} // namespace vimsel
