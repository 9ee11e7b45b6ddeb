#include "store/TextCut.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace vimsel {

QString leadingCharacters(const QString& text, qsizetype count)
{
    if (count <= 0)
        return QString();
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count)
            return text.left(finder.position());
    }
    return text;
}

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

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

bool matchesWhole(const QString& text, const QString& pattern)
{
    thread_local QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) {
        it = compiled.insert(pattern,
                             QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                                QRegularExpression::UseUnicodePropertiesOption));
    }
    return it->match(text).hasMatch();
}

} // namespace vimsel
