#pragma once

#include <QString>

namespace vimsel {

// Cuts measured in UTF-16 code units that never split a user-perceived
// character (an emoji, a flag, a letter with its accents).
class Utf16Cut {
public:
    // The longest beginning of at most `units` units ending on a character
    // boundary; `units` below 0 counts as 0.
    static QString prefix(const QString& text, qsizetype units);
    // The longest end of at most `units` units beginning on a boundary.
    static QString suffix(const QString& text, qsizetype units);
    // The longest beginning whose UTF-8 form has at most `bytes` bytes,
    // ending on a character boundary: a name that must fit a file system's
    // limit.
    static QString utf8Prefix(const QString& text, qsizetype bytes);
};

} // namespace vimsel
