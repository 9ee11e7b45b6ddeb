#pragma once

#include "library/api/LibraryItem.h"

#include <QList>
#include <QString>

namespace vimsel {

// The library of kept boards, sketches and lessons. Main thread.
class Library {
public:
    virtual ~Library() = default;
    virtual QList<LibraryItem> items() const = 0;
    // Flips the item's saved flag and writes the library index.
    virtual void toggleStar(const LibraryItem& item) = 0;
    // Files a board as a new item.
    virtual void addBoard(const QString& json, const QString& question) = 0;
};

} // namespace vimsel
