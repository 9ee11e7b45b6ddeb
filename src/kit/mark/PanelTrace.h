#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

namespace vimsel {

// One tracing drawn on the ink stage: the outline drawn in ink up to a
// fraction of its length with the orb at its tip, then faded away.
class TraceDrawing {
public:
    virtual ~TraceDrawing() = default;
    // Sets the ink's stroke end and moves the orb to that fraction of the
    // outline.
    virtual void setProgress(double fraction) = 0;
    // Fades the ink and the orb out over `seconds`, then removes them.
    virtual void fadeOutAndRemove(double seconds) = 0;
};

// What a tracing needs of the screen, the ink stage and the board panel.
struct TraceEnvironment {
    std::function<bool()> playfulCharacters;
    std::function<bool()> reduceMotion;
    // The drawing for a frame (top-left-origin screen coordinates) on the
    // stage of its centre; none when there is no stage.
    std::function<std::unique_ptr<TraceDrawing>(const QRectF& frame)> drawingFor;
    // Registers a per-frame step (seconds since the last frame; answers
    // whether it wants more frames) with the ink stage's display loop.
    std::function<void(std::function<bool(double)> step)> addFrameStep;
    // The pen cue, when the sound level is "all".
    std::function<void()> playPen;
    // The panel's 0.25 s fade in.
    std::function<void()> fadeInPanel;
};

// The timing of one tracing: fast start, slow finish (1 − (1 − t)²); the
// panel fades in once, on the first frame that reaches the end.
class PanelTrace {
public:
    PanelTrace(double duration, std::unique_ptr<TraceDrawing> drawing, std::function<void()> fadeInPanel);

    // One display frame; answers whether more frames are wanted.
    bool step(double seconds);
    double elapsed() const { return m_elapsed; }
    bool finished() const { return m_finished; }

    static double eased(double t) { return 1 - (1 - t) * (1 - t); }

private:
    double m_duration;
    double m_elapsed = 0;
    bool m_finished = false;
    std::unique_ptr<TraceDrawing> m_drawing;
    std::function<void()> m_fadeIn;
};

// Brings a new board panel onto the screen: the companion's orb runs once
// around its outline in ink, then the panel fades in. Without playful
// characters, under Reduce Motion or without an ink stage, the panel just
// fades in.
void traceIn(const QRectF& frame, double duration, const TraceEnvironment& environment);

// The orb skin of a tracing for the `cursorSkin` setting: the pointer skin
// shows as the orb; unknown names give the arrow.
QString tracingOrbSkin(const QString& cursorSkin);

} // namespace vimsel
