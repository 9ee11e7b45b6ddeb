#include "kit/TextTrim.h"

namespace vimsel {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

template <typename Test>
QString trimmedBy(const QString& text, Test test)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && test(text.at(start)))
        ++start;
    while (end > start && test(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString trimmedLineBreaks(const QString& text)
{
    return trimmedBy(text, isLineBreak);
}

QString trimmedSpaces(const QString& text)
{
    return trimmedBy(text, isSpace);
}

QString trimmedCharacters(const QString& text, const QString& characters)
{
    return trimmedBy(text, [&characters](QChar c) { return characters.contains(c); });
}

} // namespace vimsel
