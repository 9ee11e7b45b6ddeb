#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace vimsel {

// A background job's progress drawn as the brand mark: the ring cut into
// one segment per step, the caret turned into a tick when done or an
// exclamation mark when stopped. Geometry in the view's y-down coordinates.
struct JobDial {
    enum class Caret { plain, tick, bang };
    struct Arc {
        double from; // fractions of a turn, 0 at twelve o'clock, clockwise
        double to;
        bool operator==(const Arc&) const = default;
    };

    double scale = 0;     // k: design points to view points
    double lineWidth = 0; // c = 8k
    QPointF centre;
    double radius = 0;
    QList<Arc> segments;  // drawn in the accent over a faint full track
    Caret caret = Caret::plain;
    QList<QPointF> caretPoints; // the tick's three points, or the bar's two then the dot
    QString accessibilityLabel;

    static JobDial of(int done, int steps, bool failed, bool ticks, const QRectF& rect);
    // A design point of the mark mapped into `rect`.
    static QPointF map(QPointF design, const QRectF& rect);
    static double scaleFor(const QRectF& rect);
};

} // namespace vimsel
