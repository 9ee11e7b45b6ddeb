#include "notch/NotchMarkState.h"

namespace vimsel {

NotchMarkState::NotchMarkState(QObject* parent)
    : QObject(parent)
{
    m_frames.setInterval(16);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        const double seconds = m_clock.restart() / 1000.0;
        advance(std::min(seconds, 0.05));
    });
}

void NotchMarkState::update(const NotchMarkMotion::Target& target, bool instantly)
{
    const auto spring = NotchMarkMotion::spring(m_amount.target, m_lean.target, target);
    if (spring == NotchMarkMotion::Spring::none)
        return;
    const bool approach = spring == NotchMarkMotion::Spring::approach;
    for (SpringMotion* motion : {&m_amount, &m_lean}) {
        motion->response = approach ? 0.22 : 0.38;
        motion->damping = approach ? 0.86 : 0.9;
    }
    m_amount.target = NotchMarkMotion::smoothstep(target.amount);
    m_lean.target = target.lean;
    if (instantly) {
        m_amount.value = m_amount.target;
        m_lean.value = m_lean.target;
        m_amount.velocity = m_lean.velocity = 0;
        m_frames.stop();
        Q_EMIT changed();
        return;
    }
    if (!m_frames.isActive()) {
        m_clock.start();
        m_frames.start();
    }
}

void NotchMarkState::advance(double seconds)
{
    const bool amountDone = m_amount.step(seconds);
    const bool leanDone = m_lean.step(seconds);
    Q_EMIT changed();
    if (amountDone && leanDone)
        m_frames.stop();
}

} // namespace vimsel
