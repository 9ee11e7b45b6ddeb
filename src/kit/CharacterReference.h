#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// HTML's character references as a browser reads them in text: "&#83;",
// "&#x53;" and the named ones of HTML 4 ("&nbsp;", "&eacute;", "&rarr;"),
// the semicolon optional after a number and after the names a browser
// also reads without one ("&nbsp", "&copy"). Numbers from 128 to 159
// name the characters Windows-1252 gives them, as in a browser. Each
// reference is read in time bounded by its own length.
class CharacterReference {
public:
    struct Read {
        // After the reference; 0 when none starts at the "&".
        qsizetype end = 0;
        // What it names; none when it names no character we know (a
        // surrogate, NUL, past the last character, an unknown name).
        std::optional<QString> character;
    };

    // The reference that starts at `amp` (a "&").
    static Read at(QStringView text, qsizetype amp);
    // The text with every reference that names a character replaced by
    // it; the others stay as written.
    static QString decoded(const QString& text);
};

} // namespace vimsel
