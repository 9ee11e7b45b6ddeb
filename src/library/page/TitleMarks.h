#pragma once

#include <QList>
#include <QString>

namespace vimsel {

// Where a search text shows in a title, ignoring case and accents: each
// match as its start and length in the title as written, never overlapping.
struct TitleMark {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const TitleMark&) const = default;
};

// The query is trimmed of blanks first; nothing left marks nothing.
QList<TitleMark> titleMarks(const QString& title, const QString& query);

} // namespace vimsel
