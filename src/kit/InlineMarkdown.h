#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

// Inline Markdown (no block structure) as styled runs over plain text:
// **strong**, *emphasis* (or with "_"), ~~struck~~, `code`,
// [links](address "title") and <scheme:autolinks>, matched by CommonMark's
// rules for delimiter runs and brackets. White space and line breaks stay
// as written; block marks ("# ", "- ") and a mark without its pair stay as
// text. A link whose address the filter refuses keeps its words, unlinked.
// Time and memory are linear in the text, whatever it holds; a text of
// more than 2^31 - 1 characters is one unstyled run. Pure; any thread (the
// filter must be too).
class InlineMarkdown {
public:
    struct Run {
        QString text;
        bool strong = false;
        bool emphasis = false;
        bool struck = false;
        bool code = false;
        // The address the filter gave, fully encoded; empty for none.
        QString link;
        bool operator==(const Run&) const = default;
    };
    // The address as written (escapes undone) to the URL it may open, or none.
    using LinkFilter = std::function<std::optional<QUrl>(const QString& address)>;

    static QList<Run> runs(const QString& text, const LinkFilter& filter);
    // The text as one run without styles or link.
    static Run unstyled(const QString& text);
    // The text the runs show, marks removed.
    static QString plain(const QList<Run>& runs);
};

} // namespace vimsel

// Runs move by their bytes, so a long list grows in place.
Q_DECLARE_TYPEINFO(vimsel::InlineMarkdown::Run, Q_RELOCATABLE_TYPE);
