#pragma once

namespace vimsel {

// The pen over the screen and its strokes.
class DrawingBoard {
public:
    virtual ~DrawingBoard() = default;
    virtual bool isDrawing() const = 0;
    virtual bool hasMarks() const = 0;
    virtual void penOut(bool followsPointer) = 0;
    // Strokes clear after `clearAfter` seconds (at once when there are none).
    virtual void penAway(double clearAfter, bool keep) = 0;
};

} // namespace vimsel
