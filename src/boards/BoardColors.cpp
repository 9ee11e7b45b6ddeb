#include "boards/BoardColors.h"

#include "kit/Palette.h"
#include "kit/TextTrim.h"

#include <QHash>

#include <cctype>

namespace vimsel {

const SheetInk& SheetInk::board()
{
    static const SheetInk ink{
        Palette::light(Palette::Name::text),   Palette::light(Palette::Name::text2),
        Palette::light(Palette::Name::muted),  Palette::light(Palette::Name::line),
        Palette::light(Palette::Name::lineStrong), Palette::light(Palette::Name::card),
        Palette::light(Palette::Name::sunken), Palette::light(Palette::Name::lineStrong),
    };
    return ink;
}

std::optional<QColor> BoardColors::hexColor(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u'#')
        ++from;
    while (to > from && text.at(to - 1) == u'#')
        --to;
    if (to - from != 6)
        return std::nullopt;
    bool ok = false;
    const uint value = text.mid(from, 6).toUInt(&ok, 16);
    for (qsizetype i = from; ok && i < to; ++i)
        ok = std::isxdigit(text.at(i).unicode()) && text.at(i).unicode() < 128;
    if (!ok)
        return std::nullopt;
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

ColorFamily BoardColors::colorFamily(const std::optional<QString>& word)
{
    if (!word)
        return ColorFamily::none;
    const QString key = trimmedSpaces(word->toLower());
    if (key.isEmpty())
        return ColorFamily::none;
    static const QHash<QString, ColorFamily> words = [] {
        QHash<QString, ColorFamily> table;
        const auto add = [&table](ColorFamily family, std::initializer_list<const char*> names) {
            for (const char* name : names)
                table.insert(QString::fromLatin1(name), family);
        };
        add(ColorFamily::blue, {"blue", "teal", "cyan", "navy", "sky"});
        add(ColorFamily::red, {"red", "orange", "tangerine", "coral"});
        add(ColorFamily::yellow, {"yellow", "gold", "amber", "butter"});
        add(ColorFamily::green, {"green", "lime", "mint", "emerald"});
        add(ColorFamily::pink, {"pink", "purple", "violet", "magenta", "peach", "rose"});
        add(ColorFamily::grey, {"gray", "grey", "white", "black", "silver"});
        return table;
    }();
    if (const auto found = words.constFind(key); found != words.constEnd())
        return *found;
    return colorFamilyOfHex(key);
}

ColorFamily BoardColors::colorFamilyOfHex(const QString& text)
{
    const std::optional<QColor> color = hexColor(text);
    if (!color)
        return ColorFamily::none;
    const double saturation = color->hsvSaturationF();
    const double brightness = color->valueF();
    if (saturation < 0.15 || brightness < 0.12)
        return ColorFamily::grey;
    const double hue = std::max(0.0, double(color->hsvHueF())) * 360;
    if (hue < 40)
        return ColorFamily::red;
    if (hue < 70)
        return ColorFamily::yellow;
    if (hue < 170)
        return ColorFamily::green;
    if (hue < 250)
        return ColorFamily::blue;
    if (hue < 335)
        return ColorFamily::pink;
    return ColorFamily::red;
}

QColor BoardColors::modelColor(const std::optional<QString>& word)
{
    const QString key = word ? trimmedSpaces(word->toLower()) : QString();
    if (key.isEmpty())
        return defaultModelColor();
    const auto rgb = [](double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); };
    if (key == QLatin1String("red"))
        return rgb(0.86, 0.25, 0.2);
    if (key == QLatin1String("green"))
        return rgb(0.3, 0.72, 0.45);
    if (key == QLatin1String("blue"))
        return rgb(0.29, 0.49, 1);
    if (key == QLatin1String("yellow"))
        return rgb(1, 0.85, 0.3);
    if (key == QLatin1String("orange"))
        return rgb(1, 0.42, 0.17);
    if (key == QLatin1String("purple") || key == QLatin1String("violet") || key == QLatin1String("pink"))
        return rgb(0.95, 0.55, 0.6);
    if (key == QLatin1String("teal") || key == QLatin1String("cyan"))
        return rgb(0.56, 0.89, 0.96);
    if (key == QLatin1String("gray") || key == QLatin1String("grey"))
        return rgb(0.6, 0.6, 0.6);
    if (key == QLatin1String("white"))
        return rgb(1, 1, 1);
    if (key == QLatin1String("black"))
        return rgb(0.12, 0.12, 0.12);
    return hexColor(key).value_or(defaultModelColor());
}

QColor BoardColors::withoutPurple(const QColor& color)
{
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return color;
    const double hue = std::max(0.0, double(rgb.hsvHueF())) * 360;
    if (rgb.hsvSaturationF() >= 0.15 && rgb.valueF() >= 0.12 && hue >= 250 && hue < 335)
        return QColor::fromHsvF(float(340.0 / 360), rgb.hsvSaturationF(), rgb.valueF(), rgb.alphaF());
    return color;
}

QColor BoardColors::tileFill(ColorFamily family)
{
    switch (family) {
    case ColorFamily::blue: return Palette::light(Palette::Name::skyFill);
    case ColorFamily::red: return Palette::light(Palette::Name::accentWash);
    case ColorFamily::yellow: return Palette::light(Palette::Name::yellowFill);
    case ColorFamily::green: return Palette::light(Palette::Name::greenFill);
    case ColorFamily::pink: return Palette::light(Palette::Name::peachFill);
    case ColorFamily::grey:
    case ColorFamily::none: break;
    }
    return Palette::light(Palette::Name::sunken);
}

QColor BoardColors::tileInk(ColorFamily family)
{
    switch (family) {
    case ColorFamily::blue: return Palette::light(Palette::Name::skyInk);
    case ColorFamily::red: return highlight();
    case ColorFamily::yellow: return Palette::light(Palette::Name::yellowInk);
    case ColorFamily::green: return Palette::light(Palette::Name::greenInk);
    case ColorFamily::pink: return Palette::light(Palette::Name::peachInk);
    case ColorFamily::grey:
    case ColorFamily::none: break;
    }
    return Palette::light(Palette::Name::muted);
}

QColor BoardColors::tileSmallInk(ColorFamily family)
{
    switch (family) {
    case ColorFamily::red:
    case ColorFamily::pink: return Palette::light(Palette::Name::peachInkDark);
    case ColorFamily::yellow: return Palette::light(Palette::Name::yellowInkDark);
    case ColorFamily::green: return Palette::light(Palette::Name::greenInkDark);
    case ColorFamily::grey: return Palette::light(Palette::Name::text2);
    case ColorFamily::blue:
    case ColorFamily::none: break;
    }
    return Palette::light(Palette::Name::skyInkDark);
}

ColorFamily BoardColors::toneOf(const std::optional<QString>& word)
{
    const ColorFamily family = colorFamily(word);
    return family == ColorFamily::none ? ColorFamily::blue : family;
}

} // namespace vimsel
