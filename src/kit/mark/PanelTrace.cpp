/*
 * Runs a drawing that traces a panel's frame before the panel fades in. traceIn() chooses between
 * the trace and a plain fade, and for a trace registers a callback that passes each frame's
 * seconds to step().
 */
#include "kit/mark/PanelTrace.h"

#include <algorithm>

namespace vimsel {

// The floor on the duration keeps step() from dividing by zero.
PanelTrace::PanelTrace(double duration, std::unique_ptr<TraceDrawing> drawing,
                       std::function<void()> fadeInPanel)
    : m_duration(std::max(duration, 1e-3))
    , m_drawing(std::move(drawing))
    , m_fadeIn(std::move(fadeInPanel))
{
}

bool PanelTrace::step(double seconds)
{
    m_elapsed += std::max(seconds, 0.0);
    const double t = std::min(m_elapsed / m_duration, 1.0);
    if (m_drawing)
        m_drawing->setProgress(eased(t));
    if (t >= 1 && !m_finished) {
        // The flag makes the ending happen once, even if step() is called again after it has
        // returned false.
        m_finished = true;
        if (m_fadeIn)
            m_fadeIn();
        if (m_drawing)
            m_drawing->fadeOutAndRemove(0.35);
    }
    return m_elapsed / m_duration < 1;
}

void traceIn(const QRectF& frame, double duration, const TraceEnvironment& env)
{
    const bool playful = env.playfulCharacters && env.playfulCharacters();
    const bool still = env.reduceMotion && env.reduceMotion();
    std::unique_ptr<TraceDrawing> drawing =
        playful && !still && env.drawingFor ? env.drawingFor(frame) : nullptr;
    // Without a drawing or a source of frames, the panel's fade starts at once instead of waiting
    // for a trace.
    if (!drawing || !env.addFrameStep) {
        if (env.fadeInPanel)
            env.fadeInPanel();
        return;
    }
    if (env.playPen)
        env.playPen();
    // The callback owns the trace, which lives until the last copy of the callback is gone.
    auto trace = std::make_shared<PanelTrace>(duration, std::move(drawing), env.fadeInPanel);
    env.addFrameStep([trace](double seconds) { return trace->step(seconds); });
}

QString tracingOrbSkin(const QString& cursorSkin)
{
    if (cursorSkin == QStringLiteral("orb") || cursorSkin == QStringLiteral("pointer"))
        return QStringLiteral("orb");
    if (cursorSkin == QStringLiteral("ring") || cursorSkin == QStringLiteral("comet"))
        return cursorSkin;
    if (cursorSkin == QStringLiteral("spark") || cursorSkin == QStringLiteral("caret"))
        return QStringLiteral("caret");
    // Skins not named above, an empty name included, trace as an arrow.
    return QStringLiteral("arrow");
}

} // namespace vimsel
