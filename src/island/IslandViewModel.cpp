/*
 * Gives the view the island's face, size, look and sound levels, and passes the user's actions on
 * to the controllers. Signals from the sources and the layout lead to refresh(), which first
 * updates the state tied to the face, then drops the cached look and emits changed(). The view's
 * next read builds the look once, and further reads share it. Sound levels take a separate signal
 * and leave the look alone. Actions that need a source look it up through reached() when called
 * and do nothing if it is missing.
 */
#include "island/IslandViewModel.h"

#include "island/FlowBarController.h"
#include "island/GuideRows.h"
#include "island/IslandFaceMaps.h"
#include "jobs/api/JobManager.h"
#include "kit/mark/ReduceMotion.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingVideoDirector.h"
#include "store/DiagnosticLog.h"

#include <QCoroTask>
#include <QDateTime>

namespace vimsel {

namespace {

// The bar's source that a step the user took reaches; none, and the log
// names it, when the bar or that source is not there.
template <typename Source>
Source* reached(const QPointer<FlowBarController>& controller, Source* FlowBarController::Sources::*member,
                const char* name)
{
    // The member pointer picks the field at call time, so an action uses the source set at that
    // moment, not one remembered from construction.
    Source* source = controller ? controller->sources().*member : nullptr;
    return hookFilled(source, "island", name) ? source : nullptr;
}

using Face = IslandState::Face;

QString faceName(Face face)
{
    // There is no default case, so a compiler that checks enum switches can point out a face added
    // later.
    switch (face) {
    case Face::dictation: return QStringLiteral("dictation");
    case Face::talk: return QStringLiteral("talk");
    case Face::prompt: return QStringLiteral("prompt");
    case Face::saving: return QStringLiteral("saving");
    case Face::meeting: return QStringLiteral("meeting");
    case Face::working: return QStringLiteral("working");
    }
    return {};
}

// A rule that was not supplied counts as no; calling an empty std::function would throw.
bool ask(const std::function<bool()>& rule)
{
    return rule && rule();
}

// Ends the recording and lets the saved meeting go.
QCoro::Task<> stopRecorder(QPointer<MeetingRecorder> recorder)
{
    // The pointer is taken by value, so it lives in the coroutine's own frame while the caller
    // goes on without waiting.
    if (recorder)
        co_await recorder->stop();
}

} // namespace

// Connects to the sources present at this moment. One that is still null here gets no connection
// later, even though look() reads sources() afresh, so they should be set before this object is
// built.
IslandViewModel::IslandViewModel(FlowBarController& controller, platform::Clock& clock, Context context, QObject* parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_clock(clock)
    , m_context(std::move(context))
    , m_working(std::make_unique<WorkingFace>(clock))
{
    const FlowBarController::Sources& s = controller.sources();
    const auto refresh = [this] { this->refresh(); };
    IslandLayout& layout = controller.layout();
    // The timer runs only while the island is visible, so a closed island causes no periodic
    // redraws.
    connect(&layout, &IslandLayout::visibleChanged, this, [this] {
        if (open())
            m_seconds.start();
        else
            m_seconds.stop();
        this->refresh();
    });
    connect(&layout, &IslandLayout::notchChanged, this, refresh);
    connect(&controller, &FlowBarController::publishedChanged, this, refresh);
    // Elapsed and remaining times change without any source signal, so the look is rebuilt twice a
    // second to keep them moving.
    m_seconds.setInterval(500);
    connect(&m_seconds, &QTimer::timeout, this, &IslandViewModel::redraw);
    if (auto* dictation = s.dictation) {
        // Each change into recording sets the flag anew for that turn. It is left alone in other
        // phases, so the look after a recording still knows how the turn was made.
        connect(dictation, &DictationController::phaseChanged, this, [this, dictation] {
            if (dictation->phase().kind == DictationController::Phase::Kind::recording)
                m_handsFreeTurn = dictation->handsFree();
            this->refresh();
        });
        // Hands-free can begin in the middle of a turn, which raises the flag. Its end does not
        // lower it; only the next change into recording can.
        connect(dictation, &DictationController::handsFreeChanged, this, [this, dictation] {
            if (dictation->handsFree())
                m_handsFreeTurn = true;
            this->refresh();
        });
        // The list compiles only while these signals share one signature; a signal with other
        // parameters needs its own connect.
        for (auto signal : {&DictationController::insertedChanged, &DictationController::liveTextChanged,
                            &DictationController::modeChanged, &DictationController::selectionSentencesChanged,
                            &DictationController::messageIsProblemChanged})
            connect(dictation, signal, this, refresh);
        // Forwarded without refresh(), so the look is not rebuilt for each new set of sound
        // levels.
        connect(dictation, &DictationController::levelsChanged, this, &IslandViewModel::levelsChanged);
    }
    if (auto* assistant = s.assistant) {
        connect(assistant, &AssistantController::stateChanged, this, refresh);
        connect(assistant, &AssistantController::captionChanged, this, refresh);
        connect(assistant, &AssistantController::levelsChanged, this, &IslandViewModel::levelsChanged);
    }
    if (auto* meetings = s.meetings) {
        connect(meetings, &MeetingRecorder::recordingChanged, this, refresh);
        connect(meetings, &MeetingRecorder::levelsChanged, this, &IslandViewModel::levelsChanged);
    }
    if (auto* video = s.video)
        connect(video, &MeetingVideoRecorder::stateChanged, this, refresh);
    if (auto* director = s.director) {
        // This is a plain callback, not a Qt connection, so it is not removed when this object is
        // destroyed. The guarded pointer makes a late call do nothing. Assigning it replaces any
        // callback set before.
        QPointer<IslandViewModel> self(this);
        director->onStatusChanged = [self] {
            if (self)
                self->refresh();
        };
    }
    // Only the state tied to the face is set up; nothing can be listening to changed() during
    // construction.
    faceMayHaveChanged();
}

IslandState IslandViewModel::state() const
{
    return m_controller ? m_controller->state() : IslandState();
}

Settings IslandViewModel::settings() const
{
    return m_context.settings ? m_context.settings() : Settings();
}

bool IslandViewModel::open() const
{
    return m_controller && m_controller->layout().visible();
}

QString IslandViewModel::face() const
{
    return faceName(state().face());
}

double IslandViewModel::bar() const
{
    if (!m_controller)
        return 34;
    const IslandLayout& layout = m_controller->layout();
    return IslandState::bar(layout.notchWidth(), layout.notchHeight());
}

double IslandViewModel::notch() const
{
    return m_controller ? IslandState::notch(m_controller->layout().notchWidth()) : 0;
}

// Dictation and talk take their size from their own look, with the bar added to the body height: a
// look 320 wide with a body of 60 under a bar of 34 gives 320 × 94. The other faces use fixed
// sizes, and for them the look's width and bodyHeight are not read here.
QSizeF IslandViewModel::faceSize() const
{
    const IslandState s = state();
    const QVariantMap map = look();
    switch (s.face()) {
    case Face::dictation:
    case Face::talk:
        return {map.value(QStringLiteral("width")).toDouble(), bar() + map.value(QStringLiteral("bodyHeight")).toDouble()};
    case Face::prompt:
    case Face::saving:
    case Face::meeting:
    case Face::working:
        break;
    }
    return s.fixedFaceSize(s.face(), bar(), notch());
}

// While closed, the shape takes its size from the notch alone and no face is measured.
QSizeF IslandViewModel::shapeSize() const
{
    if (open())
        return faceSize();
    if (!m_controller)
        return {120, 0};
    return IslandState::closedSize(m_controller->layout().notchWidth(), m_controller->layout().notchHeight());
}

// With a notch the shape stays opaque even when closed; without one it disappears on closing.
double IslandViewModel::shapeOpacity() const
{
    if (m_controller && m_controller->layout().notchWidth() > 0)
        return 1;
    return open() ? 1 : 0;
}

bool IslandViewModel::reduceMotion() const
{
    return vimsel::reduceMotion();
}

// Joins app and title, so a second call in the same app under another title counts as a new
// prompt. faceMayHaveChanged() compares these keys.
QString IslandViewModel::promptKey() const
{
    const auto* detector = m_controller ? m_controller->sources().detector : nullptr;
    const auto prompt = detector ? detector->prompt() : std::nullopt;
    return prompt ? prompt->app + QLatin1Char('|') + prompt->title : QStringLiteral("Call");
}

bool IslandViewModel::videoOn() const
{
    return m_prompt.videoOn(settings().meetingVideo, ask(m_context.canRecordWindow));
}

// The cached map stays until redraw() resets it, so new data that does not lead there keeps
// showing the old look.
QVariantMap IslandViewModel::look() const
{
    // One look per change: the view reads it through several properties.
    if (!m_look)
        m_look = makeLook();
    return *m_look;
}

// Collects the inputs for the current face only. Any source can be null; its fields then keep the
// defaults of the input struct, so the face is still drawn.
QVariantMap IslandViewModel::makeLook() const
{
    if (!m_controller)
        return {};
    const FlowBarController::Sources& s = m_controller->sources();
    const IslandState st = state();
    const QList<JobSnapshot> jobs = s.jobs ? s.jobs->jobSnapshots() : QList<JobSnapshot>();
    QVariantMap map;
    switch (st.face()) {
    case Face::dictation: {
        islandfaces::DictationInput in;
        const Settings current = settings();
        if (s.dictation) {
            in.look = DictationLook::make(DictationLook::Input::of(*s.dictation), IslandKeys::of(current), m_handsFreeTurn,
                                          st.meetingRecording);
            in.handsFree = s.dictation->handsFree();
            in.command = s.dictation->mode() == DictationMode::command;
            in.otherSoundLowered = s.dictation->otherSoundLowered();
            in.takeSeconds = s.dictation->takeSeconds();
            in.targetAppName = s.dictation->targetAppName();
        }
        // A meeting can be recording while the user dictates, so its running time goes to the
        // dictation face too.
        if (s.meetings)
            in.meetingSeconds = s.meetings->elapsed(QDateTime::currentDateTimeUtc());
        map = islandfaces::dictation(in);
        break;
    }
    case Face::talk: {
        const Settings current = settings();
        islandfaces::TalkInput in;
        in.state = st.assistant;
        in.caption = s.assistant ? s.assistant->caption() : QString();
        in.jobs = jobs;
        in.context = talkContext();
        in.purpose = s.assistant ? s.assistant->purpose() : AssistantController::Purpose::talk;
        in.keys = IslandKeys::of(current);
        in.frontOtherApp = m_context.frontOtherApp ? m_context.frontOtherApp() : std::nullopt;
        map = islandfaces::talk(in);
        break;
    }
    case Face::prompt: {
        const auto prompt = s.detector ? s.detector->prompt() : std::nullopt;
        islandfaces::PromptInput in;
        in.app = prompt ? prompt->app : QStringLiteral("Call");
        // Worked out from the clock on each rebuild, so the remaining time falls with every timer
        // redraw.
        in.remaining = m_prompt.remaining(CallPromptMemory::shared(), m_clock.now());
        in.videoOn = videoOn();
        in.canRecordWindow = ask(m_context.canRecordWindow);
        in.playful = ask(m_context.playfulCharacters);
        map = islandfaces::prompt(in);
        break;
    }
    case Face::saving:
        map = {{QStringLiteral("width"), 300.0}, {QStringLiteral("bodyHeight"), 40.0}};
        break;
    case Face::meeting: {
        islandfaces::MeetingInput in;
        in.paused = st.meetingPaused;
        if (s.director) {
            in.note = s.director->videoNote();
            in.source = s.director->source();
        }
        if (s.meetings)
            in.seconds = s.meetings->elapsed(QDateTime::currentDateTimeUtc());
        map = islandfaces::meeting(in);
        break;
    }
    case Face::working:
        // This face gets the running jobs only, while the talk face gets every snapshot.
        map = islandfaces::working(s.jobs ? s.jobs->runningJobs() : QList<JobSnapshot>(), *m_working, notch());
        break;
    }
    // Added after the switch, so each face's map carries the name it was built for.
    map[QStringLiteral("face")] = faceName(st.face());
    return map;
}

TalkLook::Context IslandViewModel::talkContext() const
{
    // These values bind by position. The three rules are all bool, so swapping two of them would
    // compile without a word.
    return {settings().speakAnswers, ask(m_context.stayQuiet), ask(m_context.captionsAtBottom),
            ask(m_context.companionCursor)};
}

// Measures the card for the state passed in, which need not be the current one. Caption, jobs and
// context are the present ones, the same inputs makeLook() uses for the talk face.
double IslandViewModel::talkCardHeight(const AssistantController::State& state) const
{
    if (!m_controller)
        return 0;
    const FlowBarController::Sources& s = m_controller->sources();
    return vimsel::talkCardHeight(state, s.assistant ? s.assistant->caption() : QString(),
                                  s.jobs ? s.jobs->jobSnapshots() : QList<JobSnapshot>(), talkContext());
}

// Only the dictation, talk and meeting faces have sound; the others give an empty list. The values
// are read directly and not cached with the look.
QVariantList IslandViewModel::levels() const
{
    QVariantList out;
    if (!m_controller)
        return out;
    const FlowBarController::Sources& s = m_controller->sources();
    QList<float> values;
    switch (state().face()) {
    case Face::dictation:
        if (s.dictation)
            values = s.dictation->levels();
        break;
    case Face::talk:
        if (s.assistant)
            values = s.assistant->levels();
        break;
    case Face::meeting:
        if (s.meetings)
            values = s.meetings->levels();
        break;
    case Face::prompt:
    case Face::saving:
    case Face::working:
        break;
    }
    for (float value : values)
        out.append(double(value));
    return out;
}

// The order matters: the prompt and the working face must be up to date before changed() makes the
// view read them.
void IslandViewModel::refresh()
{
    faceMayHaveChanged();
    redraw();
}

void IslandViewModel::redraw()
{
    // Reset before the signal, because a listener may call look() while it is being emitted and
    // would get the old map.
    m_look.reset();
    Q_EMIT changed();
}

void IslandViewModel::faceMayHaveChanged()
{
    const IslandState st = state();
    const Face face = st.face();
    if (face != m_lastFace) {
        // Each entry into the working face starts with a new object, so nothing carries over from
        // the last time. Destroying the old one also ends its connection.
        if (face == Face::working)
            m_working = std::make_unique<WorkingFace>(m_clock);
        // The same object stays through changes to other faces and this line runs again each time.
        // The unique flag keeps one tick from causing several redraws.
        if (m_working)
            connect(m_working.get(), &WorkingFace::ticksChanged, this, &IslandViewModel::redraw, Qt::UniqueConnection);
        if (face == Face::prompt) {
            // Entering the prompt face starts from the present time with the current key, then
            // brings it in line with the shared memory.
            m_prompt = {promptKey(), m_clock.now(), std::nullopt};
            m_prompt.syncMemory(CallPromptMemory::shared(), m_clock.now());
        }
        m_lastFace = face;
    } else if (face == Face::prompt && m_prompt.key != promptKey()) {
        // Another call has replaced the prompt while its face stayed up. Only the key is set here,
        // and syncMemory() then runs for the new call.
        m_prompt.key = promptKey();
        m_prompt.syncMemory(CallPromptMemory::shared(), m_clock.now());
    }
    // Runs on every refresh while this face is up, not only on entry, and after the new object has
    // been made. Jobs are checked first because the next line dereferences them.
    if (face == Face::working && m_controller && hookFilled(bool(m_controller->sources().jobs), "island", "jobs"))
        m_working->noteProgress(m_controller->sources().jobs->runningJobs());
}

void IslandViewModel::drew(double width, double height)
{
    if (m_controller)
        m_controller->layout().setIslandSize({width, height});
}

// The layout keeps wanted and drawn visibility apart; this copies the wanted value over once a
// frame has been shown.
void IslandViewModel::frameShown()
{
    if (m_controller)
        m_controller->layout().setDrawnVisible(m_controller->layout().visible());
}

void IslandViewModel::cancelDictation()
{
    if (auto* dictation = reached(m_controller, &FlowBarController::Sources::dictation, "dictation"))
        dictation->cancel(false);
}

void IslandViewModel::finishDictation()
{
    if (auto* dictation = reached(m_controller, &FlowBarController::Sources::dictation, "dictation"))
        dictation->finish();
}

void IslandViewModel::stopTalking()
{
    if (auto* assistant = reached(m_controller, &FlowBarController::Sources::assistant, "assistant"))
        assistant->dismiss(false, true);
}

void IslandViewModel::stopEverything()
{
    if (auto* assistant = reached(m_controller, &FlowBarController::Sources::assistant, "assistant"))
        assistant->stopEverything();
}

void IslandViewModel::answerConfirmation(bool allow)
{
    if (auto* assistant = reached(m_controller, &FlowBarController::Sources::assistant, "assistant"))
        assistant->answerConfirmation(allow);
}

// A failed card is closed by the same dismissal that ends talking.
void IslandViewModel::closeFailed()
{
    stopTalking();
}

// Does nothing when the assistant remembers no earlier task.
void IslandViewModel::retryAgent()
{
    AssistantController* assistant = reached(m_controller, &FlowBarController::Sources::assistant, "assistant");
    if (!assistant)
        return;
    // The run is repeated as it was asked: with its own confirm-risky choice.
    if (const std::optional<QString> task = assistant->lastAgentTask())
        assistant->runAgent(*task, assistant->agentMustConfirmRisky(), {});
}

void IslandViewModel::guideAction(int action)
{
    AssistantController* assistant = reached(m_controller, &FlowBarController::Sources::assistant, "assistant");
    if (!assistant)
        return;
    using A = GuideRows::Action;
    using E = AssistantController::GuideEvent;
    // The view sends the action as a plain int. A number outside the enum matches no case and is
    // ignored.
    switch (A(action)) {
    case A::endGuide:
    case A::close: assistant->stopGuide(); break;
    case A::stuck: assistant->sendGuideEvent(E::stuck); break;
    case A::retry: assistant->retryGuide(); break;
    case A::saveLesson: assistant->saveLesson(std::nullopt); break;
    case A::back: assistant->sendGuideEvent(E::back); break;
    case A::skip: assistant->sendGuideEvent(E::skipped); break;
    case A::doIt: assistant->guideDoIt(); break;
    case A::next: assistant->sendGuideEvent(E::continued); break;
    }
}

void IslandViewModel::toggleMeetingPause()
{
    MeetingRecorder* meetings = reached(m_controller, &FlowBarController::Sources::meetings, "meetings");
    if (!meetings)
        return;
    // Asks the recorder itself rather than the drawn look, so the choice follows its state at the
    // moment of the press.
    if (meetings->isPaused())
        meetings->resume();
    else
        meetings->pause();
}

// Starts the stop and returns at once; the recorder finishes in its own coroutine.
void IslandViewModel::stopMeeting()
{
    if (MeetingRecorder* meetings = reached(m_controller, &FlowBarController::Sources::meetings, "meetings"))
        stopRecorder(meetings);
}

void IslandViewModel::toggleVideo()
{
    // Stores the opposite of what is in effect now, so the first press turns round the value that
    // came from the settings. The face stays the same, so redraw() is enough.
    m_prompt.chooseVideo(CallPromptMemory::shared(), !videoOn());
    redraw();
}

void IslandViewModel::dismissPrompt()
{
    if (auto* detector = reached(m_controller, &FlowBarController::Sources::detector, "detector"))
        detector->dismissPrompt();
}

void IslandViewModel::acceptPrompt()
{
    // Passes the video choice in effect at the moment of accepting, worked out the same way as the
    // one the prompt shows.
    if (auto* detector = reached(m_controller, &FlowBarController::Sources::detector, "detector"))
        detector->acceptPrompt(videoOn());
}

} // namespace vimsel
