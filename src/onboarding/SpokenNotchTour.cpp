/*
 * Plays a scripted tour as a coroutine: at each step it flies the cursor, plays a sound, then has
 * the assistant show and speak a line. The coroutine shares State with the tour object and may
 * outlive it, so it works only through that state and its own Run. Each Run has its own cancel
 * flag, which lets an old run wind down while a new one starts. Whoever ends an active tour,
 * stop() or the coroutine itself, puts the cursor back to the user's setting.
 */
#include "onboarding/SpokenNotchTour.h"

#include "dictation/KeyCaps.h"
#include "kit/OutsideText.h"
#include "onboarding/FinishStep.h"
#include "onboarding/StoppableRun.h"
#include "platform/Clock.h"
#include "screen/api/CompanionCursor.h"
#include "store/Settings.h"
#include "talk/api/AssistantController.h"
#include "voice/api/SoundCues.h"

#include <QCoroTask>
#include <QPointer>
#include <QScreen>

namespace vimsel {

// One tour's run.
struct SpokenNotchTour::Run : StoppableRun {};

// What a run needs after the tour object is gone (the application quit).
struct SpokenNotchTour::State {
    Services services;
    // The run that stop() would end; empty when no tour is playing.
    std::shared_ptr<Run> current;
    // True while the tour holds the cursor enabled, so the user's setting is restored just once.
    bool active = false;
    // Set by the destructor; the services must not be used after that.
    bool closed = false;
};

namespace {

// Names the keys of the first custom shortcut for talking, or Ctrl Alt when there is none. A
// trigger without key caps falls back to its display name.
QString talkKeys(const Settings& settings)
{
    for (const Shortcut& shortcut : settings.customShortcuts) {
        if (shortcut.action != ShortcutAction::talk)
            continue;
        const QStringList caps = captionParts(shortcut.trigger).keyCaps;
        return caps.isEmpty() ? shortcut.trigger.displayName() : caps.join(u' ');
    }
    return QStringLiteral("Ctrl Alt");
}

} // namespace

SpokenNotchTour::SpokenNotchTour(Services services) : m_state(std::make_shared<State>())
{
    m_state->services = std::move(services);
}

SpokenNotchTour::~SpokenNotchTour()
{
    // Set before the run is stopped, so the coroutine finds it true whenever the stop wakes it.
    m_state->closed = true;
    if (m_state->current)
        m_state->current->stop();
}

bool SpokenNotchTour::active() const
{
    return m_state->active;
}

QList<SpokenNotchTour::Step> SpokenNotchTour::steps(const QRect& frame, const QRect& available,
                                                    const Settings& settings, const QString& helperName)
{
    const QRectF notch = FinishStep::landing(frame, available);
    const QRectF frameF(frame);
    // A frame of 1920 × 1080 at the origin gives a 320 × 60 target at (800, 410.4): centred across
    // and a bit above the middle.
    const QRectF middle(frameF.center().x() - 160, frameF.top() + 0.38 * frameF.height(), 320, 60);
    // On the same frame this is a 50 × 120 target at (1850, 480), ending 20 short of the right
    // edge.
    const QRectF edge(frameF.right() - 70, frameF.center().y() - 60, 50, 120);
    const QString talk = talkKeys(settings);
    const QString dictate = dictationKeyCaps(settings.triggerKey).join(u' ');
    const QString helpers =
        helperName.isEmpty()
            ? QStringLiteral("Your helpers wait on this edge.")
            : OutsideText::isolated(helperName) + QStringLiteral(" waits on this edge with your other helpers.");
    return {
        {notch,
         QStringLiteral("Hi, I'm Vimsel. I live up here, in the notch. When I'm listening, thinking or working on "
                        "something, you'll see it right here."),
         true},
        {middle,
         QStringLiteral("Hold ") + talk +
             QStringLiteral(" anywhere on your computer and ask about what's on your screen. I'll point at things "
                            "and walk you through, one step at a time."),
         false},
        {middle,
         QStringLiteral("Hold ") + dictate +
             QStringLiteral(" and talk instead of typing. Clean text lands wherever your cursor is, in any app."),
         false},
        {edge, helpers + QStringLiteral(" Hand one a job and it works in the background while you carry on."), false},
        {notch,
         QStringLiteral("Drop a file on the notch to ask about it, and hover the notch any time to see what I'm up "
                        "to."),
         true},
        {middle,
         QStringLiteral("That's the tour. Whenever you're stuck, hold ") + talk +
             QStringLiteral(" and show me. Good luck with what you're building. I'm right here."),
         false},
    };
}

void SpokenNotchTour::run(int first)
{
    const Services& services = m_state->services;
    // Checked before stop(), so a call without a screen leaves a tour that is already playing
    // alone.
    QScreen* screen = services.screen ? services.screen() : nullptr;
    if (!screen)
        return;
    // Must come before the cursor is enabled, because stopping an active tour sets the cursor back
    // to the user's setting.
    stop();
    m_state->active = true;
    services.cursor->setEnabled(true);
    QList<Step> tour = steps(screen->geometry(), screen->availableGeometry(), services.settings(),
                             services.helperName ? services.helperName() : QString());
    // A fresh run each time, since a cancelled flag is never cleared.
    auto run = std::make_shared<Run>();
    m_state->current = run;

    // Not awaited: the coroutine keeps the state and the run alive through its own shared
    // pointers.
    play(m_state, run, std::move(tour), first);
}

QCoro::Task<> SpokenNotchTour::play(std::shared_ptr<State> state, std::shared_ptr<Run> run, QList<Step> steps,
                                    int first)
{
    // The reference stays valid across every wait because the coroutine's own state parameter
    // holds the object.
    const Services& services = state->services;
    auto busy = [&services] {
        AssistantController* assistant = services.assistant ? services.assistant() : nullptr;
        return assistant && assistant->isBusy();
    };
    // An out-of-range start is pulled in: with six steps, -1 starts at 0 and 9 starts at 5.
    for (qsizetype index = std::clamp<qsizetype>(first, 0, steps.size() - 1); index < steps.size(); ++index) {
        if (*run->cancelled || busy())
            break;
        const Step& step = steps[index];
        services.cursor->fly(step.target, std::nullopt);
        if (services.cues)
            services.cues->play(SoundCues::Cue::pop, 1.0);
        co_await pauseRun(run, *services.clock, 0.7);
        // Asked again after the pause, as the user may have stopped the tour or given the
        // assistant work meanwhile.
        if (*run->cancelled || busy())
            break;
        // The assistant may go away while it speaks.
        if (const QPointer<AssistantController> assistant = services.assistant ? services.assistant() : nullptr) {
            // A result of 2 skips both speaking and clearing this line. For any other result the
            // clearing call is told whether it was 1.
            const int shown = assistant->showTourIslandText(step.line, step.inIsland);
            if (shown != 2) {
                // The run's own flag goes along, so stopping the tour can reach the speech too.
                // The pointer is tested again afterwards.
                co_await assistant->speakAndWait(step.line, run->cancelled);
                if (assistant)
                    assistant->clearTourIslandText(shown == 1);
            }
        }
        co_await pauseRun(run, *services.clock, 0.4);
    }
    // With the tour object gone the cursor may be gone too, so nothing more is touched.
    if (state->closed)
        co_return;
    services.cursor->goHome(0.5);
    co_await pauseRun(run, *services.clock, 1.0);
    // Here stop() has already restored the cursor, or the destructor has run, so the rest must not
    // happen.
    if (*run->cancelled)
        co_return;
    if (state->active) {
        state->active = false;
        // The settings are read afresh, so a change made during the tour counts.
        services.cursor->setEnabled(services.settings().companionCursor);
    }
    // Clears the slot only if it still holds this run, never a newer one.
    if (state->current == run)
        state->current.reset();
}

void SpokenNotchTour::stop()
{
    // The slot is emptied before the run is woken, so the coroutine can't find itself there as the
    // current run.
    if (std::shared_ptr<Run> run = std::exchange(m_state->current, nullptr))
        run->stop();
    if (m_state->active) {
        m_state->active = false;
        m_state->services.cursor->setEnabled(m_state->services.settings().companionCursor);
    }
}

} // namespace vimsel
