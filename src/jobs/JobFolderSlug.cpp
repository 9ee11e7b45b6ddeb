#include "jobs/JobFolderSlug.h"

#include "kit/Graphemes.h"

namespace vimsel {

namespace {

// A character counts by its first code point ("é" as e plus an accent is a letter).
bool isLetterOrNumber(const QString& character)
{
    const char32_t first = character.size() > 1 && character.at(0).isHighSurrogate()
                               ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                               : char32_t(character.at(0).unicode());
    return QChar::isLetterOrNumber(first);
}

} // namespace

QString jobFolderSlug(const QString& title, const QString& fallback)
{
    const QString lower = title.toLower();
    const QList<qsizetype> bounds = Graphemes::boundaries(lower);
    QString slug;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QString character = lower.mid(bounds[i], bounds[i + 1] - bounds[i]);
        if (isLetterOrNumber(character))
            slug += character;
        else if (!slug.endsWith(u'-'))
            slug += u'-';
    }
    qsizetype start = 0;
    qsizetype end = slug.size();
    while (start < end && slug.at(start) == u'-')
        ++start;
    while (end > start && slug.at(end - 1) == u'-')
        --end;
    slug = slug.mid(start, end - start);
    if (slug.isEmpty())
        slug = fallback;
    // The folder adds "-" and six characters; a name holds 255 bytes.
    return Graphemes::leftBytes(Graphemes::left(slug, 40), 255 - 7);
}

} // namespace vimsel
