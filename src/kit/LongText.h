#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>

namespace vimsel {

// Text too long to lay out whole in one text item: a view shows its start,
// or its pieces one by one as they scroll into view. Long is measured by
// what laying the text out costs, not by its length: a line break costs
// as much as a short line, a mark stacked on a letter more than a letter,
// a right-to-left letter more than a left-to-right one, a bidirectional
// control or a change of direction as much as a short word, and a letter
// deep in a run that no line may break, a mark deep in a pile on one
// letter, or a change of direction after many in one run, more the deeper
// it lies (laying those out grows with the square of the run). Linear in
// the text; any thread.
class LongText {
public:
    LongText() = delete;

    // Above this cost a text counts as long (about 16,000 letters of words).
    static constexpr qsizetype limit = 16 * 1024;
    // The most one piece costs.
    static constexpr qsizetype pieceLimit = 2000;

    // What laying out `text` costs in units of one letter among words;
    // counting stops once it passes `enough`.
    static qsizetype cost(QStringView text, qsizetype enough = std::numeric_limits<qsizetype>::max());
    static bool isLong(QStringView text) { return cost(text, limit) > limit; }
    static bool fitsPiece(QStringView text) { return cost(text, pieceLimit) <= pieceLimit; }
    // The text in pieces of at most `pieceLimit`, cut at the last line
    // break of a piece's second half (the break itself left out), else
    // after its last space, else between two characters.
    static QStringList pieces(const QString& text);
    // The first piece: as much of the start as one text item lays out fast.
    static QString start(const QString& text);
    // A long text's start marked as cut ("…"); a short text whole.
    static QString preview(const QString& text);
};

} // namespace vimsel
