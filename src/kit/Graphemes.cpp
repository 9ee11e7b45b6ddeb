#include "kit/Graphemes.h"

#include <QTextBoundaryFinder>

namespace vimsel {

QList<qsizetype> Graphemes::boundaries(const QString& text)
{
    QList<qsizetype> offsets{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        offsets.append(finder.position());
    return offsets;
}

qsizetype Graphemes::count(const QString& text)
{
    return boundaries(text).size() - 1;
}

QString Graphemes::left(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (text.size() <= n) // never more characters than UTF-16 units
        return text;
    const QList<qsizetype> offsets = boundaries(text);
    if (n >= offsets.size() - 1)
        return text;
    return text.left(offsets.at(n));
}

QString Graphemes::right(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (text.size() <= n)
        return text;
    const QList<qsizetype> offsets = boundaries(text);
    if (n >= offsets.size() - 1)
        return text;
    return text.mid(offsets.at(offsets.size() - 1 - n));
}

} // namespace vimsel
