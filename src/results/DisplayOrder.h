#pragma once

#include <QString>

namespace vimsel {

// Text as the bidirectional algorithm shows it: each line's characters
// left to right as they stand on the screen, direction controls gone and
// brackets of right-to-left runs mirrored. "\u202Ednes\u202C" shows as
// "send". Linear in the text.
class DisplayOrder {
public:
    // Whether the text can show in another order than it is stored in:
    // it holds a right-to-left character or a direction control.
    static bool canReorder(const QString& text);
    // A line ICU refuses stays as stored.
    static QString of(const QString& text);
};

} // namespace vimsel
