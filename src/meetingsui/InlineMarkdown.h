#pragma once

#include <QList>
#include <QString>

namespace vimsel {

// The inline marks of notes and answers read into styled runs over the
// plain text: **strong**, *emphasis* (or with "_"), `code` and [links](url).
// Block marks ("# ", "- ") stay text; a mark without its pair stays as
// written. A link is live only for http and https; any other address keeps
// the link's words as plain text. Pure.
class InlineMarkdown {
public:
    struct Run {
        QString text;
        bool strong = false;
        bool emphasis = false;
        bool code = false;
        // An http or https address, or empty.
        QString link;
        bool operator==(const Run&) const = default;
    };

    static QList<Run> runs(const QString& text);
    // The text the runs show, marks removed.
    static QString plain(const QList<Run>& runs);
};

} // namespace vimsel
