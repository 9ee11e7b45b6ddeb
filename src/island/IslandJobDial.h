#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace vimsel {

// The island's job dial on a 20 × 20 grid: a ring of step segments with a
// status mark to its right. Angles in degrees, 0 at three o'clock,
// clockwise (y-down), so −90 is the top.
struct IslandJobDial {
    struct Arc {
        double start;
        double sweep;
        bool operator==(const Arc&) const = default;
    };
    enum class Mark { bar, check };

    static constexpr double circumference = 32.98672286269283; // 2π × 5.25
    static constexpr QPointF centre{7.5, 10};
    static constexpr double radius = 5.25;
    static constexpr double lineWidth = 2.2;

    int segments = 1;
    int filled = 0;
    QList<Arc> arcs; // one per segment; the first `filled` in orange, then the one in progress at half
    Mark mark = Mark::bar;
    QList<QPointF> markPoints; // grid units
    QString accessibilityLabel;

    static IslandJobDial of(int done, int steps, bool tick);
};

} // namespace vimsel
