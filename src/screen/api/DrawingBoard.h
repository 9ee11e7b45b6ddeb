#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace vimsel {

// The pen over the screen and its strokes. Strokes and frames handed out
// are in global top-left coordinates.
class DrawingBoard {
public:
    using Stroke = QList<QPointF>;

    virtual ~DrawingBoard() = default;
    virtual bool isDrawing() const = 0;
    virtual bool hasMarks() const = 0;
    virtual void penOut(bool followsPointer) = 0;
    // Strokes clear after `clearAfter` seconds (at once when there are none).
    virtual void penAway(double clearAfter, bool keep) = 0;
    virtual void clear() = 0;
    // The meaningful strokes; stops a pending clear.
    virtual QList<Stroke> currentStrokes() = 0;
    // The same, after putting the pen away with the marks kept.
    virtual QList<Stroke> strokesForQuestion() = 0;
    // The display the marks are on.
    virtual std::optional<QRectF> drawnScreenFrame() const = 0;
};

} // namespace vimsel
