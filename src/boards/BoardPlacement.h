#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vimsel {

// Where a new board panel goes on its screen: in the top row right of the
// boards already there, else under the notch cards, else under another
// board; clear of the notch zone and 12 points clear of the other papers.
// All rectangles are y-up (origin bottom-left). Pure.
class BoardPlacement {
public:
    struct Insets {
        double top = 0, left = 0, bottom = 0, right = 0;
    };

    BoardPlacement() = delete;

    // The panel's bottom-left corner. `others` are the other boards'
    // papers; `lowest` is the lowest bottom edge of the notch cards over
    // the screen, none without cards.
    static QPointF origin(const QSizeF& panel, const Insets& insets, const QRectF& screen, const QList<QRectF>& others,
                          std::optional<double> lowest);
    // The notch zone of a screen: 560 wide, centred, from under the notch
    // cards (at least 300 below the top, at most 24 above the bottom) up.
    static QRectF notchZone(const QRectF& screen, std::optional<double> lowest);
};

} // namespace vimsel
