#pragma once

#include <QString>

namespace vimsel {

// One item of the library: a board, a sketch or a lesson.
struct LibraryItem {
    QString id;
    QString kind;
    bool saved = false;
    // The id of the board or sketch it files.
    QString sourceID;

    bool operator==(const LibraryItem&) const = default;
};

} // namespace vimsel
