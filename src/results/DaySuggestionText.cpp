#include "results/DaySuggestionText.h"

#include "kit/Graphemes.h"

#include <algorithm>

namespace vimsel {

QString DaySuggestionText::collapse(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool gap = false;
    for (const QChar c : text) {
        // Surrogates are never white space: a pair passes whole.
        if (c.isSpace()) {
            gap = !out.isEmpty();
            continue;
        }
        if (gap)
            out.append(u' ');
        gap = false;
        out.append(c);
    }
    return out;
}

QString DaySuggestionText::cut(const QString& text, qsizetype n)
{
    return Graphemes::left(text, n);
}

QString DaySuggestionText::titlePattern(const QString& title)
{
    QStringList runs = Graphemes::words(title.toLower());
    for (QString& run : runs) {
        const QList<uint> points = run.toUcs4();
        if (std::any_of(points.cbegin(), points.cend(), [](uint point) { return QChar::isNumber(char32_t(point)); }))
            run = QStringLiteral("#");
    }
    return runs.join(u' ');
}

QString DaySuggestionText::suggestionKey(const DaySuggestion& suggestion)
{
    return suggestion.source.toLower() + u'|' + titlePattern(suggestion.title);
}

QStringList DaySuggestionText::letterRuns(const QString& text)
{
    QStringList out;
    QString run;
    for (const uint point : text.toLower().toUcs4()) {
        if (QChar::isLetter(char32_t(point))) {
            run.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1));
        } else if (!run.isEmpty()) {
            out.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty())
        out.append(run);
    return out;
}

} // namespace vimsel
