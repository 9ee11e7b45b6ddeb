#pragma once

#include "boards/api/Board.h"

#include <QList>
#include <QString>

namespace vimsel {

// Where a board's items go: whether the board is wide, its width, which
// items share a row, and how many are pictures. Pure.
struct BoardLayout {
    bool wide = false;
    QList<QList<int>> rows;
    int figureCount = 0;
    double width = 0;

    static BoardLayout plan(const Board& board, double regularWidth, double wideWidth);
    // The rows of a flow's tiles at a width in unscaled points.
    static QList<QList<int>> flowRows(const QList<Board::Tile>& tiles, double width);

    // A note, a photo, or bars or a list of at most 6 rows.
    static bool isSmall(const Board::Item& item);
    // A flow, bars, timeline, chart, photo or model.
    static bool isFigure(const Board::Item& item);
    // The item's identity on the board: notes, pages, lists and texts keep
    // theirs through changes, other kinds get a new one with new content.
    static QString stableKey(const Board::Item& item);
    // Every value of the item, as one text.
    static QString description(const Board::Item& item);
};

} // namespace vimsel
