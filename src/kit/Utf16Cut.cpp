#include "kit/Utf16Cut.h"

#include "kit/Graphemes.h"

namespace vimsel {

QString Utf16Cut::prefix(const QString& text, qsizetype units)
{
    if (units <= 0)
        return {};
    return text.left(Graphemes::startAtOrBefore(text, units));
}

QString Utf16Cut::suffix(const QString& text, qsizetype units)
{
    if (units <= 0)
        return {};
    if (text.size() <= units)
        return text;
    return text.mid(Graphemes::startAtOrAfter(text, text.size() - units));
}

QString Utf16Cut::utf8Prefix(const QString& text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype units = 0;
    while (units < text.size()) {
        const char16_t c = text.at(units).unicode();
        const bool pair = QChar::isHighSurrogate(c) && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
        // A lone surrogate is written as U+FFFD.
        const qsizetype size = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (used + size > bytes)
            break;
        used += size;
        units += pair ? 2 : 1;
    }
    return prefix(text, units);
}

} // namespace vimsel
