/*
 * Backs the welcome step that teaches the typed-question shortcut. It keeps no copy of the
 * shortcut: each getter works the hint out again from the store, and changed() tells the page when
 * to ask. The flow, the store and the recorder all feed that one signal. The step is done once the
 * panel has really been shown, not when a shortcut is recorded.
 */
#include "onboarding/TypeStep.h"

#include "dictation/ShortcutRecorder.h"
#include "onboarding/TriggerHint.h"
#include "onboarding/WelcomeFlow.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"


namespace vimsel {

namespace {

std::optional<TriggerHint> hintOf(const Store* store)
{
    if (!store)
        return std::nullopt;
    const std::optional<ShortcutTrigger> trigger = typePromptTrigger(store->settings());
    // With no such shortcut there is no hint, and the getters below give empty texts and caps.
    return trigger ? std::optional(triggerHint(*trigger)) : std::nullopt;
}

} // namespace

TypeStep::TypeStep(WelcomeFlow& flow, Services services, QObject* parent)
    : QObject(parent), m_flow(&flow), m_services(std::move(services))
{
    connect(&flow, &WelcomeFlow::stepChanged, this, &TypeStep::changed);
    // A service that wasn't supplied is skipped, so the step still works with what it has.
    if (hookFilled(bool(m_services.store), "onboarding: type step", "store"))
        connect(m_services.store, &Store::settingsChanged, this, &TypeStep::changed);
    if (hookFilled(bool(m_services.recorder), "onboarding: type step", "recorder"))
        connect(m_services.recorder, &ShortcutRecorder::recordingForChanged, this, &TypeStep::changed);
    if (hookFilled(bool(m_services.onPanelShown), "onboarding: type step", "on panel shown"))
        m_services.onPanelShown(this, [this] { panelShown(); });
}

TypeStep::~TypeStep()
{
    // Cancels only a recording for this step's own action, so one started for another shortcut
    // goes on.
    if (listening())
        m_services.recorder->cancel();
}

void TypeStep::record()
{
    if (hookFilled(bool(m_services.recorder), "onboarding: type step", "recorder"))
        m_services.recorder->start(ShortcutAction::typePrompt);
}

void TypeStep::skip()
{
    // Moves on without marking this step completed.
    if (m_flow)
        m_flow->go(WelcomeStep::dictate);
}

void TypeStep::panelShown()
{
    if (!m_flow)
        return;
    // Marked first, so the step already counts as done when the window is lowered.
    m_flow->markCompleted(WelcomeStep::type);
    m_flow->lowerWindow();
}

bool TypeStep::hasShortcut() const
{
    return hintOf(m_services.store).has_value();
}

QString TypeStep::verb() const
{
    // Worked out on every read, so the verb, caps and tail follow the current settings.
    const std::optional<TriggerHint> hint = hintOf(m_services.store);
    return hint ? hint->verb : QString();
}

QStringList TypeStep::caps() const
{
    const std::optional<TriggerHint> hint = hintOf(m_services.store);
    return hint ? hint->caps : QStringList();
}

QString TypeStep::tail() const
{
    const std::optional<TriggerHint> hint = hintOf(m_services.store);
    return hint ? hint->tail : QString();
}

bool TypeStep::done() const
{
    return m_flow && m_flow->completed().contains(WelcomeStep::type);
}

bool TypeStep::listening() const
{
    // The recorder can serve other actions too, so running isn't enough: it must be recording for
    // this one.
    return m_services.recorder && m_services.recorder->recordingFor() == ShortcutAction::typePrompt;
}

} // namespace vimsel
