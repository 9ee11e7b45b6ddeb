#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel {

// One item of the library: a board or a 3-D sketch that Talk drew.
struct LibraryItem {
    static constexpr const char* board = "board";
    static constexpr const char* sketch = "sketch";
    static constexpr int titleLimit = 80;
    static constexpr int questionLimit = 300;

    // Upper-case UUID text; names the item's picture file.
    QString id;
    // "board" or "sketch".
    QString kind;
    // Starred: kept for good, never rolled off.
    bool saved = false;
    // The id of the board or sketch it files.
    QString sourceID;
    QString title;
    // What the user asked when it was drawn.
    QString question;
    // When it was added or last redrawn.
    QDateTime created;
    // The board JSON as shown, or the whole sketch program.
    QString payload;

    bool isSketch() const { return kind == QLatin1String(sketch); }

    bool operator==(const LibraryItem&) const = default;
};

} // namespace vimsel
