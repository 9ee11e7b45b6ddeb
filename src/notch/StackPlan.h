#pragma once

#include "kit/ScreenSpace.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vimsel {

// Where the card stack puts its cards: one column centred under the notch,
// kept inside the visible frame, the cards that do not fit folded behind a
// tab, and an optional Clear all button at the foot. All rectangles y-up.
struct StackPlan {
    static constexpr double gap = 10;
    static constexpr double margin = 10;
    static constexpr QSizeF tabSize{400, 52};
    static constexpr QSizeF clearSize{124, 32};

    struct Card {
        QSizeF size;
        bool clearable = false; // has a clear action
    };
    struct Input {
        std::optional<ScreenFrames> screen; // the screen under the pointer
        double talkRoom = 0;                // the island's Talk card plus its gap; 0 when idle
        bool unfolded = false;
        bool trayHasMarks = false;          // the clear tray offers its own Clear
        QList<Card> cards;                  // in stack order
    };

    QList<std::optional<QRectF>> frames; // one per card; none when folded
    QList<qsizetype> folded;             // card indices, in stack order
    std::optional<QRectF> tab;
    std::optional<QRectF> clear;

    static StackPlan of(const Input& input);
    bool operator==(const StackPlan&) const = default;
};

} // namespace vimsel
