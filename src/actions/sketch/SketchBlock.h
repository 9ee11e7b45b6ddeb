#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// A corrected sketch program cut out of a reply: the header's title and
// the program lines between "[SKETCH …]" and "[/SKETCH…]".
struct SketchBlock {
    static constexpr qsizetype titleLimit = 60;
    static constexpr qsizetype lineLimit = 4'000;
    static constexpr qsizetype leastLines = 3;
    static constexpr qsizetype mostLines = 250;
    static constexpr qsizetype mostCharacters = 24'000;

    QString title;
    QStringList lines;

    bool operator==(const SketchBlock&) const = default;
};

// The block of `reply`, or none without a header, a closing line, enough
// lines, or within the size limits.
std::optional<SketchBlock> parseSketchBlock(const QString& reply);

// Trimmed of spaces and tabs only, as the sketch markers are read.
QString trimSpacesAndTabs(const QString& line);

} // namespace vimsel
