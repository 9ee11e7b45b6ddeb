#include "boards/ModelSubject.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QRegularExpression>
#include <QStringList>

namespace vimsel {

namespace {

// "." and "$" stop at every line break, as the patterns were written for.
QRegularExpression pattern(const char* source)
{
    return QRegularExpression(QStringLiteral("(*ANY)") + QString::fromUtf8(source),
                              QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

std::optional<QString> modelSubject(const QString& request)
{
    static const QRegularExpression marks(QStringLiteral("[?!.,\"\u201C\u201D]"));
    static const QRegularExpression openers[] = {
        pattern("^((hey|ok|okay|so|um|uh|vim sel|vimsel) )+"),
        pattern("^((can|could|would) you |please |i (want|need)( you to)? )+"),
        pattern("^(make|build|create|draw|show|sculpt|model|give|generate|design|render)( me| us)? "),
        pattern("^(an? |the |some )?(3d |three d |three-d )?((models?|diagrams?|sketch(es)?|versions?|figures?|"
                "cutaways?|replicas?) )?((of|for|showing) )?"),
        pattern("^(how|what) ((does|do|is|are) )?"),
        pattern("^(an? |the )"),
    };
    static const QRegularExpression tail = pattern(
        "\\b(and (show|explain|tell)( me)?.*|works?( inside)?|look like|for me|in 3d|in three d|please|"
        "(and |with )?(put|add|show|include|place) (an? |the )?(real )?(photo|picture|image|pic)s?\\b.*|"
        "(and |with )(an? |the )?(real )?(photo|picture|image|pic)s? (of (one|it|the real thing)|next to it|"
        "beside it)\\b.*|next to it|beside it)\\b.*$");

    QString text = request.toLower();
    text.replace(marks, QStringLiteral(" "));
    text = text.trimmed();
    for (int pass = 0; pass < 2; ++pass) {
        for (const QRegularExpression& opener : openers) {
            text.remove(opener);
            text = trimmedSpaces(text);
        }
    }
    text.remove(tail);
    text = text.trimmed();

    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    const QStringList kept = words.mid(0, 5);
    if (Graphemes::count(kept.join(QString())) < 3)
        return std::nullopt;
    static const QStringList vague{"it", "this", "that", "something", "thing", "model", "one", "them"};
    if (kept.size() == 1 && vague.contains(kept.first()))
        return std::nullopt;
    return kept.join(u' ');
}

} // namespace vimsel
