/*
 * Answers the settings QML's questions about colours, sizes and states with functions that keep no
 * state of their own. Tone names go through one table, which the fill, text and border colours
 * share. popupWidth() measures text to size a pop-up, and keepTabOrder() is the one that changes
 * something: the stacking of the item it is given.
 */
#include "kit/SettingsKit.h"

#include "kit/BrandFonts.h"
#include "kit/BrandProminentButtonLook.h"
#include "kit/DesktopApps.h"
#include "kit/TextMeasure.h"
#include "kit/WindowPalette.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

using Name = Palette::Name;

// One row of the table: the name QML uses and the palette entries for the background and for the
// text on it.
struct Tone {
    const char* name;
    Name fill;
    Name text;
};

// Grey must stay at index 5: tone() falls back to that row, and badgeBorder() recognises it by
// that place. tones() lists the names in this order.
constexpr Tone toneTable[] = {
    {"mint", Name::greenPaper, Name::greenInk}, {"accent", Name::accentWash, Name::accentText},
    {"peach", Name::peach, Name::peachInk},     {"sky", Name::skyFill, Name::skyInk},
    {"butter", Name::yellowPaper, Name::yellowInk}, {"grey", Name::sunken, Name::text2},
};

const Tone& tone(const QString& name)
{
    for (const Tone& entry : toneTable) {
        if (name == QLatin1String(entry.name))
            return entry;
    }
    return toneTable[5];
}

} // namespace

QStringList SettingsKit::tones()
{
    QStringList names;
    for (const Tone& entry : toneTable)
        names << QString::fromLatin1(entry.name);
    return names;
}

QColor SettingsKit::toneFill(const QString& name)
{
    return Palette::light(tone(name).fill);
}

QColor SettingsKit::toneText(const QString& name)
{
    return Palette::light(tone(name).text);
}

QColor SettingsKit::badgeBorder(const QString& name)
{
    // Compares addresses, not names, so an unknown name, which resolves to the grey row, gets the
    // border too.
    return &tone(name) == &toneTable[5] ? WindowPalette::line() : QColor(Qt::transparent);
}

bool SettingsKit::segmentSelected(const QVariant& value, const QVariant& selection)
{
    // Two invalid variants compare equal, so without these checks a segment with no value would
    // look selected when nothing is.
    return value.isValid() && selection.isValid() && value == selection;
}

QColor SettingsKit::segmentTitleColor(bool selected, bool badged)
{
    if (selected)
        return WindowPalette::text();
    return badged ? WindowPalette::muted() : WindowPalette::text2();
}

QString SettingsKit::jumpSelection(const QString& jumped, const QStringList& jump)
{
    if (!jumped.isEmpty())
        return jumped;
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    return jump.value(0);
}

QString SettingsKit::fieldInput(bool secure, bool lines)
{
    if (secure)
        return QStringLiteral("secure");
    return lines ? QStringLiteral("lines") : QStringLiteral("line");
}

double SettingsKit::buttonOpacity(const QString& style, bool enabled, bool pressed)
{
    // Disabled is tested first, so a press does not alter a disabled button's opacity.
    if (!enabled)
        return 0.45;
    if (!pressed)
        return 1;
    if (style == QLatin1String("primary"))
        return 0.8;
    if (style == QLatin1String("link"))
        return 0.6;
    return 1;
}

QVariantMap SettingsKit::prominentLook(bool enabled, bool pressed)
{
    const BrandProminentButtonLook look = BrandProminentButtonLook::forState(enabled, pressed);
    // Only the left and top paddings are handed on, one for each axis.
    return {{QStringLiteral("opacity"), look.opacity},
            {QStringLiteral("fillOpacity"), look.fillOpacity},
            {QStringLiteral("paddingX"), look.padding.left()},
            {QStringLiteral("paddingY"), look.padding.top()}};
}

qreal SettingsKit::popupWidth(const QVariantList& options, const QFont& font, qreal pickerWidth, qreal windowWidth)
{
    // The chosen entry is drawn semibold: measure every entry so.
    QFont bold = font;
    bold.setWeight(QFont::DemiBold);
    qreal widest = 0;
    for (const QVariant& option : options)
        widest = std::max(widest, TextMeasure::width(option.toMap().value(QStringLiteral("title")).toString(), bold));
    // Rounded up so that the text is not cut by a fraction: a widest title of 100.3 gives 101 + 24
    // + 2 = 127.
    const qreal wanted = std::ceil(widest) + 2 * popupEntryPadding() + 2;
    // Never less than the picker's width, as clamp() needs its bounds in order: a picker of 300 in
    // a window of 200 gives 300, not 184.
    const qreal room = std::max(pickerWidth, windowWidth - 2 * popupMargin());
    return std::clamp(wanted, pickerWidth, room);
}

QString SettingsKit::appDisplayName(const QString& id)
{
    return DesktopApps::displayName(id);
}

QString SettingsKit::brandFamily() const
{
    // Only the family name is used; size and weight are there because brandFont() takes them.
    return brandFont(24, FontWeight::Heavy).family();
}

void SettingsKit::keepTabOrder(QQuickItem* item)
{
    if (!item || !item->parentItem())
        return;
    // Children without a "tabOrder" property, the item itself or its siblings, take no part in the
    // ordering.
    const QVariant own = item->property("tabOrder");
    if (!own.isValid())
        return;
    const double order = own.toDouble();
    QQuickItem* next = nullptr;
    double nextOrder = 0;
    for (QQuickItem* sibling : item->parentItem()->childItems()) {
        const QVariant other = sibling->property("tabOrder");
        if (sibling == item || !other.isValid())
            continue;
        // Looks for the sibling with the smallest number above the item's own: for an item of 2
        // among 1, 5 and 3, it settles on 3.
        if (other.toDouble() > order && (!next || other.toDouble() < nextOrder)) {
            next = sibling;
            nextOrder = other.toDouble();
        }
    }
    // Qt Quick's tab order follows the order of the children, so the item is put just before that
    // sibling. Where none has a higher number it stays in place.
    if (next)
        item->stackBefore(next);
}

} // namespace vimsel
