#pragma once

#include <QList>

namespace vimsel {

// Where the labels of a timeline's tiles go along its line: the first and
// last pinned to the ends, the others centred on their dots, neighbours
// pushed apart by a gap where their minimum widths allow. Pure.
class TimelineSlots {
public:
    struct Slot {
        double left = 0;
        double width = 0;
        bool operator==(const Slot&) const = default;
    };

    TimelineSlots() = delete;

    // One slot per ideal width; a missing minimum counts as 0. None for no
    // tiles or a line not wider than 0.
    static QList<Slot> layout(const QList<double>& ideal, const QList<double>& minimum, double width, double gap);
    // The x of tile i's dot on a line `width` wide.
    static double dot(int index, int count, double width);
};

} // namespace vimsel
