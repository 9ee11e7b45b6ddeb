#pragma once

#include <QPointF>

namespace vimsel {

// A flight along a quadratic curve that bows to the right of travel.
struct CursorFlight {
    QPointF from;
    QPointF control;
    QPointF to;
    double duration = 0;
    double elapsed = 0;

    static CursorFlight between(QPointF from, QPointF to);
    // Cubic ease in and out of the raw progress (capped at 1).
    static double eased(double progress);
    QPointF at(double eased) const;
    // The swell on the raw progress: a quarter at mid-flight.
    static double swell(double progress);
};

// The follow spring: stiffness 576, damping 48, in sub-steps of 1/240 s.
struct CursorSpring {
    static void step(QPointF& position, QPointF& velocity, QPointF target, double seconds);
};

} // namespace vimsel
