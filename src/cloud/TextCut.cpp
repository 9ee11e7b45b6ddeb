/*
 * Counts and cuts text at grapheme boundaries, so that a combined character is not split, and
 * matches whole strings against cached patterns.
 */
#include "cloud/TextCut.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace vimsel {

QString leadingCharacters(const QString& text, qsizetype count)
{
    if (count <= 0)
        return QString();
    // A character takes at least one UTF-16 unit, so a text with no more units than `count` needs
    // no scan.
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

bool matchesWhole(const QString& text, const QString& pattern)
{
    // One cache per thread, so no lock is needed. Entries are not removed; it grows with each new
    // pattern.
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
