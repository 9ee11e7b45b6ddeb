#pragma once

#include "jobpage/PageBlock.h"
#include "kit/InlineMarkdown.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace vimsel {

// The forgiving readers of what an agent writes in page.md: bad input gives
// an empty result or none, never an error. Trimmed means without spaces and
// tabs at either end; lengths count user-perceived characters.
class PageValues {
public:
    PageValues() = delete;

    static constexpr qsizetype blockLimit = 240;
    static constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ULL;
    static constexpr std::uint64_t fnvPrime = 1099511628211ULL;

    // The pieces of `line` at each "|", at most `maxSplits` + 1 of them (the
    // last keeps any further bars), each trimmed; empty pieces are kept.
    static QStringList cells(const QString& line, int maxSplits);
    // The text after "- " of a trimmed line, when it is not empty.
    static std::optional<QString> bulletItem(const QString& line);
    static QStringList bulletItems(const QStringList& lines);
    // The text after "- [ ] ", "- [x] " or "- [X] " of each trimmed line,
    // cut to 240.
    static QStringList todoItems(const QStringList& lines);
    // Each trimmed and cut to 120.
    static QStringList optionTexts(const QStringList& pieces);
    // Each cut to 240.
    static QStringList itemTexts(const QStringList& texts);

    struct Body {
        QStringList lines;
        qsizetype next = 0;
        bool closed = false;
    };
    // The lines from `start` up to a line that reads "::end" once trimmed,
    // at most `limit` of them kept (as written), and where reading goes on.
    static Body body(qsizetype start, qsizetype limit, const QStringList& lines);

    // A number as people write it: currency signs and units dropped,
    // thousands separators and decimal commas read, "(42)" negative.
    static std::optional<double> number(const QString& text);
    // The numbers of the first `limit` comma-separated pieces that read.
    static QList<double> numbers(const QString& text, qsizetype limit);
    static std::optional<bool> flag(const QString& piece);
    static QList<bool> flags(const QStringList& pieces);
    // An ISO 8601 internet date and time (with or without a fraction, with
    // a zone), or a "yyyy-MM-dd" day at local midnight.
    static std::optional<QDateTime> date(const QString& text);
    // An https link to a named public host, without user or password.
    static std::optional<QUrl> safeLink(const QString& text);
    // The text without control characters other than tabs and line
    // breaks (a NUL ends a styled text and draws as a box in a plain one);
    // the words around them stay.
    static QString printable(const QString& text);
    // Inline Markdown as styled text for a Text item: every printable page
    // character escaped, emphasis, code and safe links marked up, unsafe links plain.
    static QString inlineText(const QString& text);
    // The runs of inline Markdown as that styled text.
    static QString styled(const QList<InlineMarkdown::Run>& runs);
    // FNV-1a 64 of the text's UTF-8 bytes from `seed`.
    static std::uint64_t stableHash(const QString& text, std::uint64_t seed = fnvOffsetBasis);

    // The item for the next block of one page; `counts` serves the page.
    static PageItem item(const PageBlock& block, QHash<std::uint64_t, int>& counts);
    // Appends unless the page holds 240 blocks already.
    static void append(const PageBlock& block, QList<PageBlock>& blocks);

    // The output file a file row stands for: its raw text, its name, then
    // the first word of its name, as `outputFile` finds them.
    static std::optional<QUrl> fileURL(const PageFileRow& row,
                                       const std::function<std::optional<QUrl>(const QString& name)>& outputFile);

    struct ToneColors {
        QColor fill;
        QColor text;
        QColor mark;
    };
    static ToneColors colors(StickyTone tone);
};

} // namespace vimsel
