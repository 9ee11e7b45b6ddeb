#pragma once

#include "library/api/LibraryItem.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace vimsel {

// The library's "index.json": one compact JSON array of items, every key
// required, dates as seconds since 2001.
class DrawingCoding {
public:
    static QByteArray encode(const QList<LibraryItem>& items);
    // None when any item lacks a key, has a mistyped one, a bad UUID or a
    // kind other than "board" or "sketch".
    static std::optional<QList<LibraryItem>> decode(const QByteArray& bytes);
};

} // namespace vimsel
