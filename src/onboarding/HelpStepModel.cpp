/*
 * Watches the help step by polling: a repeating timer reads the screen access and the assistant,
 * and marks the step completed in the flow once a question was heard and answered. setFlow() must
 * come first, since the flow supplies the probes; appeared() then hands the assistant its context
 * and starts the timer. The texts are worked out from the flow, settings and preferences on each
 * read, with changed as the cue to read again.
 */
#include "onboarding/HelpStepModel.h"

#include "onboarding/AssistantProbes.h"
#include "onboarding/WelcomeFlow.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/api/AssistantController.h"

namespace vimsel {

HelpStepModel::HelpStepModel(QObject* parent)
    : QObject(parent)
{
    m_tick.setInterval(tickMs);
    connect(&m_tick, &QTimer::timeout, this, &HelpStepModel::tick);
    // The pill says where answers are read, as the settings have it.
    connect(&Store::shared(), &Store::settingsChanged, this, &HelpStepModel::changed);
}

void HelpStepModel::setFlow(WelcomeFlow* flow)
{
    if (flow == m_flow)
        return;
    // Without this, steps of the earlier flow would go on emitting changed here.
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = flow;
    if (flow) {
        connect(flow, &WelcomeFlow::stepChanged, this, &HelpStepModel::changed);
        // Read once now, so the first tick reports a change only if the access really differs from
        // this moment.
        if (flow->services().access.screenRecording)
            m_screen = flow->services().access.screenRecording();
    }
    Q_EMIT changed();
}

AssistantController* HelpStepModel::assistant() const
{
    return m_flow && m_flow->services().interview.assistant ? m_flow->services().interview.assistant() : nullptr;
}

void HelpStepModel::appeared()
{
    if (m_flow
        && hookFilled(bool(m_flow->services().access.setTalkContext),
                      "onboarding: help step model", "set talk context"))
        m_flow->services().access.setTalkContext(QStringLiteral("onboarding"),
                                                 m_flow->interview()->contextForAssistant());
    m_tick.start();
}

void HelpStepModel::tick()
{
    if (!m_flow)
        return;
    const WelcomeAccess& access = m_flow->services().access;
    // A probe that isn't set counts as no access.
    const bool screen = access.screenRecording && access.screenRecording();
    const AssistantController* assistant = this->assistant();
    const bool held = isAssistantListening(assistant);
    // Compared before the members are overwritten; the signal waits until the end, so its readers
    // see the new state and a step completed in this tick.
    const bool changedNow = screen != m_screen || held != m_held;
    m_screen = screen;
    m_held = held;
    // Repeated on every tick while the assistant listens, not just on the first.
    if (m_held)
        m_flow->lowerWindow();
    if (checkHeardAndAnswered(assistant, m_listened))
        m_flow->markCompleted(WelcomeStep::help);
    if (changedNow)
        Q_EMIT changed();
}

bool HelpStepModel::done() const
{
    return m_flow && m_flow->completed().contains(WelcomeStep::help);
}

QString HelpStepModel::pill() const
{
    // The preference is read afresh here, but it has no change signal in this class, unlike the
    // settings.
    return pillText(done(), Store::shared().settings(),
                    Preferences::shared().boolValue(QStringLiteral("captionsAtBottom")));
}

QString HelpStepModel::pillText(bool done, const Settings& settings, bool captionsAtBottom)
{
    // A spoken answer is written only in its captions.
    const bool spokenOnly = settings.speakAnswers && !settings.showCaptions;
    if (spokenOnly)
        return done ? QStringLiteral("You heard your answer. Turn on captions in Settings \u203A Assistant to read "
                                     "answers too.")
                    : QStringLiteral("You'll hear the answer. Captions are off, so it isn't written on screen.");
    // The bottom counts only for spoken answers: with speakAnswers off, the text says top even
    // when captionsAtBottom is set.
    const bool below = settings.speakAnswers && captionsAtBottom;
    if (done)
        return below ? QStringLiteral("Your answer is down there, at the bottom of your screen.")
                     : QStringLiteral("Your answer is up there, at the top of your screen.");
    return below ? QStringLiteral("Answers show up at the bottom of your screen.")
                 : QStringLiteral("Answers show up at the top of your screen.");
}

QString HelpStepModel::status() const
{
    // Done outranks held, so holding the keys again after completion still reads "done".
    if (done())
        return QStringLiteral("done");
    return m_held ? QStringLiteral("held") : QStringLiteral("waiting");
}

QStringList HelpStepModel::keyCaps() const
{
    return m_flow ? m_flow->talkKeyCaps() : QStringList();
}

} // namespace vimsel
