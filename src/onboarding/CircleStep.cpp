/*
 * Polls the assistant on a timer and keeps two flags between ticks: whether it was listening at
 * the last tick, and whether a turn was heard since this object was made. Completion is stored in
 * the flow, whose stepChanged signal is passed on as changed.
 */
#include "onboarding/CircleStep.h"

#include "onboarding/AssistantProbes.h"
#include "onboarding/WelcomeFlow.h"

namespace vimsel {

CircleStep::CircleStep(WelcomeFlow& flow, QObject* parent)
    : QObject(parent), m_flow(&flow)
{
    connect(&flow, &WelcomeFlow::stepChanged, this, &CircleStep::changed);
    m_tick.setInterval(tickMs);
    connect(&m_tick, &QTimer::timeout, this, &CircleStep::tick);
    m_tick.start();
}

void CircleStep::tick()
{
    if (!m_flow)
        return;
    const auto& assistant = m_flow->services().interview.assistant;
    const AssistantController* live = assistant ? assistant() : nullptr;
    const bool held = isAssistantListening(live);
    const bool changedNow = held != m_held;
    m_held = held;
    if (m_held)
        m_flow->lowerWindow();
    if (checkHeardAndAnswered(live, m_listened))
        m_flow->markCompleted(WelcomeStep::circle);
    if (changedNow)
        Q_EMIT changed();
}

QString CircleStep::status() const
{
    // Completion is tested first, so holding the keys again afterwards still reads as done.
    if (m_flow && m_flow->completed().contains(WelcomeStep::circle))
        return QStringLiteral("done");
    return m_held ? QStringLiteral("held") : QStringLiteral("waiting");
}

QStringList CircleStep::keyCaps() const
{
    return m_flow ? m_flow->talkKeyCaps() : QStringList();
}

} // namespace vimsel
