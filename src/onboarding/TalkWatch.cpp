/*
 * Passes on one assistant's signals as a single changed(), and reads its state live instead of
 * keeping a copy.
 */
#include "onboarding/TalkWatch.h"

#include "talk/api/AssistantController.h"

namespace vimsel {

void TalkWatch::follow(AssistantController* assistant)
{
    if (assistant == m_assistant)
        return;
    // Without this the earlier assistant would go on triggering redraws.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_assistant = assistant;
    if (assistant) {
        for (auto signal : {&AssistantController::stateChanged, &AssistantController::captionChanged,
                            &AssistantController::levelsChanged})
            m_connections << connect(assistant, signal, this, &TalkWatch::changed);
        // Qt clears the QPointer before it emits destroyed, so readers already find no assistant
        // and get false and an empty caption.
        m_connections << connect(assistant, &QObject::destroyed, this, &TalkWatch::changed);
    }
    Q_EMIT changed();
}

bool TalkWatch::listening() const
{
    return m_assistant && m_assistant->state().kind == AssistantController::State::Kind::listening;
}

QString TalkWatch::caption() const
{
    return m_assistant ? m_assistant->caption() : QString();
}

} // namespace vimsel
