#pragma once

#include "jobpage/PageBlock.h"

#include <QList>
#include <QString>

namespace vimsel {

// One row of a job page: a single item, or a group of stickies,
// countdowns, morning-paper bullets or list lines of one kind.
struct PageRow {
    enum class Kind { one, stickies, countdowns, list, lines };

    Kind kind = Kind::one;
    QList<PageItem> items;

    // The item's id for a single item; "group-" and the first item's id for
    // a group ("group-" alone when it is empty).
    QString id() const;
    // "one", "stickies", "countdowns", "list" or "lines".
    QString kindName() const;

    bool operator==(const PageRow&) const = default;
};

} // namespace vimsel
