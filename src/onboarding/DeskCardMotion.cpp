/*
 * Steps a hover and a press spring from a 16 ms timer that stops once both are at rest. Their
 * setters change a target and start the timer, and readers derive the shown values from the
 * springs.
 */
#include "onboarding/DeskCardMotion.h"

#include "kit/mark/RendersStill.h"

namespace vimsel {

DeskCardMotion::DeskCardMotion(QObject* parent) : QObject(parent)
{
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        // After a stall of 300 ms the springs still move on by only 50 ms, which avoids a jump.
        const double seconds = std::min(m_sinceFrame.restart() / 1000.0, 0.05);
        advance(seconds);
    });
}

void DeskCardMotion::setTilt(double tilt)
{
    if (tilt == m_tilt)
        return;
    m_tilt = tilt;
    Q_EMIT moved();
}

void DeskCardMotion::setHovered(bool hovered)
{
    if (hovered == m_hovered || rendersStill())
        return;
    m_hovered = hovered;
    m_hover.target = hovered ? 1 : 0;
    Q_EMIT hoveredChanged();
    run();
}

void DeskCardMotion::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    m_press.target = pressed ? 1 : 0;
    Q_EMIT pressedChanged();
    run();
}

void DeskCardMotion::advance(double seconds)
{
    m_hover.step(seconds);
    m_press.step(seconds);
    Q_EMIT moved();
    if (atRest())
        m_frames.stop();
}

void DeskCardMotion::run()
{
    if (m_frames.isActive())
        return;
    m_sinceFrame.start();
    m_frames.start();
}

} // namespace vimsel
