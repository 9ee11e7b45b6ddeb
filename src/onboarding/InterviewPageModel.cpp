/*
 * Turns the state of the flow's interview, the two permissions and the watched assistant into the
 * flags and texts the page binds to. Permissions are cached by read(), which runs on appearing, on
 * each tick and after each refresh; the rest is computed on demand from the interview and the
 * watch. All properties share the one changed() signal, so any source that moves has to end in it.
 * Without a flow or an interview the model behaves as in the setup phase.
 */
#include "onboarding/InterviewPageModel.h"

#include "kit/mark/MarkState.h"
#include "onboarding/WelcomeFlow.h"
#include "settingsui/api/SetupAccess.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

namespace {

// Spaces and tabs; line breaks stay.
bool blankOfSpaces(const QString& text)
{
    // Empty text counts as blank too, as the loop then finds nothing to reject.
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

InterviewPageModel::InterviewPageModel(QObject* parent)
    : QObject(parent)
{
    // Only the interval is set here; polling begins with appeared().
    m_tick.setInterval(tickMs);
    connect(&m_tick, &QTimer::timeout, this, &InterviewPageModel::tick);
    connect(&m_watch, &TalkWatch::changed, this, &InterviewPageModel::changed);
}

void InterviewPageModel::setFlow(WelcomeFlow* flow)
{
    if (flow == m_flow)
        return;
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = flow;
    if (Interview* interview = this->interview()) {
        // The four signals have the same signature, so they fit one list of member pointers. A new
        // interview signal that affects a property here has to be added to it.
        for (auto signal : {&Interview::phaseChanged, &Interview::typedChanged, &Interview::offlineChanged,
                            &Interview::savedMemoryChanged})
            connect(interview, signal, this, &InterviewPageModel::changed);
    }
    // Read before the signal, so bindings that re-evaluate see the new flow's permissions.
    read();
    Q_EMIT changed();
}

Interview* InterviewPageModel::interview() const
{
    return m_flow ? m_flow->interview() : nullptr;
}

Interview::Phase InterviewPageModel::phase() const
{
    const Interview* interview = this->interview();
    return interview ? interview->phase() : Interview::Phase::setup;
}

void InterviewPageModel::read()
{
    // Without a flow or setup access, both permissions count as off.
    SetupAccess* setup = m_flow ? m_flow->services().access.setup : nullptr;
    const bool microphone = setup && setup->microphone();
    const bool accessibility = setup && setup->accessibility();
    // Done on every read, and ahead of the early return below, because the assistant may come into
    // being after the page appears while the permissions stay the same.
    if (m_flow
        && hookFilled(bool(m_flow->services().interview.assistant), "onboarding: interview page model", "assistant"))
        m_watch.follow(m_flow->services().interview.assistant());
    if (microphone == m_microphone && accessibility == m_accessibility)
        return;
    m_microphone = microphone;
    m_accessibility = accessibility;
    Q_EMIT changed();
}

void InterviewPageModel::markDoneWhenFinished()
{
    Interview* interview = this->interview();
    if (!interview)
        return;
    // The flow needs no check of its own here: interview() returns null without one. While the
    // phase is done, each tick marks the step again.
    if (interview->phase() == Interview::Phase::done)
        m_flow->markCompleted(WelcomeStep::interview);
}

void InterviewPageModel::appeared()
{
    // both() looks at the cached values, so they are read first. Unlike in tick(), the phase is
    // not checked: on a return to the page, start() takes up the listening or the fetch that a
    // halt interrupted.
    read();
    if (both() && interview())
        interview()->start();
    markDoneWhenFinished();
    m_tick.start();
}

void InterviewPageModel::tick()
{
    read();
    // Only the setup phase starts the interview from the poll. Without that check, start() would
    // run every second and call listen() in the middle of a spoken line.
    if (setup() && both() && interview())
        interview()->start();
    markDoneWhenFinished();
    if (SetupAccess* setup = m_flow ? m_flow->services().access.setup : nullptr) {
        QPointer<InterviewPageModel> self(this);
        // The callback may come after the model is gone, hence the guarded pointer. It only
        // updates the cached values, so permissions found on by it start the interview at the next
        // tick.
        setup->refresh([self] {
            if (self)
                self->read();
        });
    }
}

void InterviewPageModel::requestAccessibility()
{
    if (m_flow
        && hookFilled(bool(m_flow->services().access.requestAccessibility),
                      "onboarding: interview page model", "request accessibility"))
        m_flow->services().access.requestAccessibility();
    // Polls at once, so a permission already given shows without waiting for the timer.
    tick();
}

void InterviewPageModel::requestMicrophone()
{
    // Nothing to ask on the desktop: the sound server is read again.
    tick();
}

void InterviewPageModel::allowMissing()
{
    if (!m_accessibility)
        requestAccessibility();
    // Looked at only after the accessibility request, whose tick() may have refreshed this value
    // in the meantime.
    if (!m_microphone)
        requestMicrophone();
}

void InterviewPageModel::typeInstead()
{
    // Starts without asking for the permissions, so the interview can be done by typing alone.
    // Once it has left setup, tick() no longer starts it.
    if (Interview* interview = this->interview())
        interview->start();
}

void InterviewPageModel::send()
{
    if (Interview* interview = this->interview(); interview && sendEnabled())
        interview->submitTyped();
}

QString InterviewPageModel::setupLine() const
{
    if (m_accessibility && !m_microphone)
        return QStringLiteral("The keys are sorted. Now the microphone, so I can hear you.");
    if (!m_accessibility && m_microphone)
        return QStringLiteral("The microphone is on. Now Accessibility, so the keys work in any app.");
    // The general text covers both permissions missing, and is also what comes back when both are
    // on.
    return QStringLiteral("Before we talk: two things your computer asks for. Accessibility lets the hold-to-talk "
                          "keys work in any app. The microphone lets me hear you.");
}

bool InterviewPageModel::talking() const
{
    // Held keys count only while an answer is awaited; pressing them while the interview speaks or
    // thinks changes nothing here.
    return m_watch.listening() && phase() == Interview::Phase::listening && both();
}

int InterviewPageModel::markState() const
{
    using Kind = MarkState::Kind;
    if (talking())
        return int(Kind::Listening);
    switch (phase()) {
    case Interview::Phase::speaking:
        return int(Kind::Speaking);
    case Interview::Phase::thinking:
        return int(Kind::Thinking);
    // Setup, done, and listening with the keys up all show the idle mark.
    default:
        return int(Kind::Idle);
    }
}

QString InterviewPageModel::markLabel() const
{
    if (talking())
        return QStringLiteral("Listening");
    switch (phase()) {
    case Interview::Phase::speaking:
        return QStringLiteral("Speaking");
    case Interview::Phase::thinking:
        return QStringLiteral("Thinking");
    case Interview::Phase::done:
        return QStringLiteral("Ready");
    // Setup and listening share this label whether or not the keys are held.
    default:
        return QStringLiteral("Listening");
    }
}

QString InterviewPageModel::bottom() const
{
    if (phase() == Interview::Phase::done)
        return QStringLiteral("done");
    if (talking())
        return QStringLiteral("talking");
    if (phase() == Interview::Phase::thinking)
        return QStringLiteral("thinking");
    // Setup and speaking end up here as well as listening with the keys up; fieldEnabled()
    // separately decides whether typing is possible.
    return QStringLiteral("answer");
}

bool InterviewPageModel::sendEnabled() const
{
    const Interview* interview = this->interview();
    return interview && phase() == Interview::Phase::listening && !blankOfSpaces(interview->typed());
}

bool InterviewPageModel::offlineShown() const
{
    const Interview* interview = this->interview();
    return interview && interview->offline() && phase() != Interview::Phase::done;
}

bool InterviewPageModel::memoryShown() const
{
    const Interview* interview = this->interview();
    // The note exists only if finish() saved one in this run, so nothing is shown with memory
    // turned off or after a restored interview.
    return interview && phase() == Interview::Phase::done && interview->savedMemory().has_value();
}

QString InterviewPageModel::statusLine() const
{
    return phase() == Interview::Phase::speaking && !talking() ? QStringLiteral("You can answer as soon as I've asked.")
                                                               : QString();
}

QStringList InterviewPageModel::keyCaps() const
{
    // The hook is optional; without it the page gets an empty list.
    if (m_flow && m_flow->services().access.talkKeyCaps)
        return m_flow->services().access.talkKeyCaps();
    return {};
}

} // namespace vimsel
