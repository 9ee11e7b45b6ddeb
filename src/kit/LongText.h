#pragma once

#include <QString>
#include <QStringList>

namespace vimsel {

// Text too long to lay out whole in one text item (laying out one long
// paragraph costs far more than its length): a view shows its start, or its
// pieces one by one as they scroll into view. Linear in the text; any thread.
class LongText {
public:
    LongText() = delete;

    // Above this many UTF-16 units a text counts as long.
    static constexpr qsizetype limit = 32 * 1024;
    // The most units of one piece.
    static constexpr qsizetype pieceUnits = 2000;

    static bool isLong(const QString& text) { return text.size() > limit; }
    // The text in pieces of at most `pieceUnits`, cut at the last line
    // break of a piece's second half (the break itself left out), else
    // after its last space, else between two characters.
    static QStringList pieces(const QString& text);
    // The first piece: as much of the start as one text item lays out fast.
    static QString start(const QString& text);
    // A long text's start marked as cut ("…"); a short text whole.
    static QString preview(const QString& text);
};

} // namespace vimsel
