#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// The cursor companion that follows the pointer.
class CompanionCursor {
public:
    enum class Mode { idle, listening, thinking, speaking };

    virtual ~CompanionCursor() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setMode(Mode mode) = 0;
};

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

// The marks drawn over the screen.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    virtual int markCount() const = 0;
};

// The typed-question panel.
class TextPromptPanel {
public:
    virtual ~TextPromptPanel() = default;
    virtual void show() = 0;
    std::function<void(const QString&)> onSubmit;
};

// The ink theme by which pens and the cursor pick their colours
// ("aurora" until set). Main thread only.
QString currentInkName();
void setCurrentInkName(const QString& name);

} // namespace vimsel
