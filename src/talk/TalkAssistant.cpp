/*
 * Carries a spoken or typed request from the microphone or text field to an answer, an agent run
 * or a background job. startListening opens a capture, stopListening passes it to hearQuestion,
 * and the words end up in handleHeard, which settles short commands itself and hands the rest to
 * hooks in m_services; typed text joins there too. The coroutines can wake after the object or
 * their hold is gone, so they test a QPointer and compare counters after waiting. Advancing
 * m_listenGeneration is what retires the pending work of a hold, and agent endings are matched by
 * run number in the same spirit.
 */
#include "talk/TalkAssistant.h"

#include "kit/Graphemes.h"
#include "kit/Latch.h"
#include "kit/NormalForm.h"
#include "speech/CancellationError.h"
#include "speech/ConversationListener.h"
#include "speech/DescribedError.h"
#include "speech/MainThread.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "talk/TalkCommandGrammar.h"
#include "talk/JobTalk.h"

#include <QCoroTimer>
#include <QRegularExpression>

#include <algorithm>

namespace vimsel {

using Kind = AssistantController::State::Kind;

namespace {

const QString circledHint = QStringLiteral("Ask about what you circled");

// The QPointer turns null by itself when the assistant is destroyed, so current() then returns
// null. A later constructed assistant replaces an earlier one.
QPointer<TalkAssistant>& liveAssistant()
{
    static QPointer<TalkAssistant> assistant;
    return assistant;
}

QString purposeName(TalkAssistant::Purpose purpose)
{
    switch (purpose) {
    case TalkAssistant::Purpose::talk:
        return QStringLiteral("talk");
    case TalkAssistant::Purpose::write:
        return QStringLiteral("write");
    case TalkAssistant::Purpose::agentAnswer:
        return QStringLiteral("agentAnswer");
    }
    return {};
}

// The states a new hold may take over freely. In the others startListening turns a hold away
// unless an event turn is running or an agent waits for an answer.
bool isOpen(Kind kind)
{
    switch (kind) {
    case Kind::idle:
    case Kind::answer:
    case Kind::walkthrough:
    case Kind::agentFailed:
    case Kind::message:
        return true;
    default:
        return false;
    }
}

// Runs a hook that may be unset; an empty one is skipped without a log entry.
template <class F, class... A>
void call(const F& function, A&&... arguments)
{
    if (function)
        function(std::forward<A>(arguments)...);
}

// A hook a button of the island reaches: found empty, the log names it.
template <class F, class... A>
void callNamed(const F& function, const char* hook, A&&... arguments)
{
    if (hookFilled(bool(function), "talk", hook))
        function(std::forward<A>(arguments)...);
}

} // namespace

TalkAssistant::TalkAssistant(Services services, QObject* parent)
    : AssistantController(parent), m_services(std::move(services)), m_levels(levelCount, 0.0f)
{
    auto& clock = m_services.clock;
    // Clock functions left empty get real-time defaults, so the rest of the class calls sleep, now
    // and steady without testing them. clock.after is passed on as it is, because SpeechQueue has
    // its own default.
    if (!clock.sleep)
        clock.sleep = [](double seconds) -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
        };
    if (!clock.now)
        clock.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!clock.steady)
        clock.steady = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    liveAssistant() = this;
    m_transcriber = m_services.ears.recognizer;
    if (SpeechCapture* recognizer = m_services.ears.recognizer) {
        const QPointer self(this);
        // Levels and live text are posted to the main thread, where the state they touch lives.
        // The pointer is tested inside the posted work, since the assistant may be destroyed
        // between posting and running.
        recognizer->setOnLevel([self](float level) {
            postToMainThread([self, level] {
                if (self)
                    self->takeLevel(level);
            });
        });
        recognizer->setOnLiveText([self](const QString& text) {
            postToMainThread([self, text] {
                if (self)
                    self->takeLiveText(text);
            });
        });
    }
}

TalkAssistant::~TalkAssistant()
{
    if (m_transcriber)
        m_transcriber->cancel();
}

TalkAssistant* TalkAssistant::current()
{
    return liveAssistant().data();
}

// One handler for the whole process. While it is set, a talk hold brings out no pen, and its words
// go to the handler instead of the command grammar.
std::function<void(QString)>& TalkAssistant::heardTextHandler()
{
    static std::function<void(QString)> handler;
    return handler;
}

void TalkAssistant::setState(State state)
{
    const bool changed = !(m_state == state);
    m_state = std::move(state);
    // Job progress is shown as a message, so entering any other state drops that mark. The signal
    // follows once state and mark agree, and is left out when the state is unchanged.
    if (m_state.kind != Kind::message)
        m_showingJobProgress = false;
    if (changed)
        Q_EMIT stateChanged();
}

void TalkAssistant::noteLastAnswer(const QString& answer)
{
    m_lastAnswer = answer;
    m_lastAnswerAt = m_services.clock.now();
}

SpeechQueue& TalkAssistant::speech()
{
    // Built on first use: the voices and the pace are read from the services at that moment, and
    // systemVoice must be set by then because it is dereferenced.
    if (!m_speech) {
        m_speech = std::make_unique<SpeechQueue>(
            *m_services.output.systemVoice, [this](const QString& text) { return makeUtterance(text); },
            m_services.clock.after);
        m_speech->setNaturalVoice(m_services.output.naturalVoice);
        m_speech->setPace(m_services.output.pace);
    }
    return *m_speech;
}

void TalkAssistant::playCue(SoundCues::Cue cue)
{
    call(m_services.output.playCue, cue);
}

bool TalkAssistant::drawWhileTalkingEnabled() const
{
    // On until turned off.
    return !m_services.preferences || m_services.preferences->boolValue(QStringLiteral("drawWhileTalking"), true);
}

// Without preferences this is off, whereas drawing while talking is on.
bool TalkAssistant::readTypedAnswers() const
{
    return m_services.preferences && m_services.preferences->boolValue(QStringLiteral("readTypedAnswers"));
}

// ---- the hold ----------------------------------------------------------------

void TalkAssistant::startListening(Purpose requested)
{
    if (m_services.stopNotchTour)
        m_services.stopNotchTour();
    const Drawing& board = m_services.drawing;
    // The microphone is still open while a circled question is awaited, so a new talk press
    // continues that hold: the timers end, the pen comes out again, and the next stopListening
    // closes it.
    if (m_awaitingQuestion && requested == Purpose::talk) {
        endQuestionWait();
        if (drawWhileTalkingEnabled() && board.penOut) {
            board.penOut();
            m_drawingWhileTalking = true;
        }
        return;
    }
    // A waiting agent question claims the next hold, whatever purpose was requested.
    const Purpose purpose = m_agentAnswer ? Purpose::agentAnswer : requested;
    // A hold that answers the agent goes ahead in any state and interrupts nothing. Other holds
    // interrupt an open state, and in a busy state they are refused unless an event turn is
    // running, which they cut short.
    if (isOpen(m_state.kind)) {
        if (purpose != Purpose::agentAnswer)
            interrupt();
    } else if (purpose != Purpose::agentAnswer) {
        if (!m_eventTurn)
            return;
        interrupt();
    }
    m_purpose = purpose;
    m_targetApp = m_services.turns.frontAppID ? m_services.turns.frontAppID() : QString();
    if (purpose == Purpose::talk && !heardTextHandler()) {
        // The pen is not brought out over a drawing in progress or marks that already exist.
        if (drawWhileTalkingEnabled() && board.penOut && !(board.isDrawing && board.isDrawing()) &&
            !(board.hasMarks && board.hasMarks())) {
            board.penOut();
            m_drawingWhileTalking = true;
        }
        // The baseline that lets stopListening tell new strokes from old ones: 2 here and 3 at the
        // end mean that one was drawn during this hold.
        m_strokesAtStart = board.meaningfulStrokes ? board.meaningfulStrokes() : 0;
    }
    m_caption.clear();
    noteCaption();
    Q_EMIT captionChanged();
    m_levels = QList<float>(levelCount, 0.0f);
    Q_EMIT levelsChanged();
    m_spokeThisHold = false;
    // Peak starts low and floor starts high, so the first level received sets both: a first level
    // of 0.1 makes each 0.1.
    m_peakLevel = 0;
    m_floorLevel = 1;
    m_levelsOnlyEars = false;
    m_waitedForQuestion = false;
    setState(State::of(Kind::listening));
    diagnosticLog(QStringLiteral("talk: listening (") + purposeName(purpose) + QLatin1Char(')'));
    const Settings settings = m_services.settings();
    if (settings.playSounds)
        playCue(SoundCues::Cue::start);
    m_transcriber = m_services.ears.recognizer;
    m_cloudEars.reset();
    // From here on, coroutines of the previous hold find a different generation and end without
    // touching this one.
    const int generation = ++m_listenGeneration;
    if (purpose == Purpose::talk) {
        call(m_services.turns.prefetchContext, generation, true);
        call(m_services.turns.prewarmOffline);
    }
    // Latch and error are reset before startRecognizer is called, because a coroutine runs at once
    // up to its first real wait and may already have failed or opened the latch when the call
    // returns.
    m_startLatch = std::make_shared<Latch>();
    m_startError = nullptr;
    startRecognizer(settings, generation, m_startLatch);
    watchStart(generation);
}

void TalkAssistant::interrupt()
{
    m_eventTurn.reset();
    call(m_services.turns.hideSuggestionStrip);
    dismiss(false, false);
    ++m_talkRun;
}

// Chooses the source for one hold. Without a cloud language the recognizer works alone; with one
// and authorisation it also keeps the sound for finalText; with one but no authorisation the plain
// recorder takes over if there is one. The latch is passed in, because m_startLatch may belong to
// a newer hold by the time this one finishes.
QCoro::Task<> TalkAssistant::startRecognizer(Settings settings, int generation, std::shared_ptr<Latch> done)
{
    const QPointer self(this);
    try {
        std::optional<QString> code;
        if (m_services.ears.cloudLanguage)
            code = co_await m_services.ears.cloudLanguage(settings.localeID);
        if (!self)
            co_return;
        bool authorised = true;
        if (m_services.ears.onDeviceAuthorized)
            authorised = co_await m_services.ears.onDeviceAuthorized(settings.localeID);
        if (!self)
            co_return;
        // Thrown rather than returned, so that control still reaches the end and opens the latch.
        // The handler below ignores it because the generation no longer matches.
        if (m_listenGeneration != generation)
            throw CancellationError();
        if (code) {
            m_cloudEars = code;
            if (!authorised && m_services.ears.recorder) {
                m_transcriber = m_services.ears.recorder;
                // The recorder borrows the recognizer's level handler, so the level display and
                // the speech test in takeLevel go on working.
                m_transcriber->setOnLevel(m_services.ears.recognizer ? m_services.ears.recognizer->onLevel()
                                                                     : SpeechCapture::LevelHandler());
                // With the recorder, takeLevel judges from loudness whether somebody spoke, unless
                // devQuietMic is set.
                m_levelsOnlyEars =
                    !(m_services.preferences && m_services.preferences->boolValue(QStringLiteral("devQuietMic")));
            }
        }
        QStringList vocabulary;
        for (const VocabEntry& entry : settings.vocabulary)
            vocabulary << entry.term;
        CaptureOptions options;
        options.liveText = true;
        options.recordAudio = code.has_value() && authorised;
        options.gain = 1.0f;
        if (!m_transcriber)
            throw DescribedError(QStringLiteral("The microphone isn't available."));
        SpeechCapture* transcriber = m_transcriber;
        const QString microphone = chooseMicrophone();
        co_await transcriber->start(settings.localeID, vocabulary, microphone, options);
        if (!self)
            co_return;
    } catch (...) {
        // A failure of an outdated hold is dropped; stored, it would be taken for the failure of
        // the current one.
        if (self && m_listenGeneration == generation)
            m_startError = std::current_exception();
    }
    // Opened after success and failure alike: waiters learn which it was from m_startError.
    done->open();
}

// Waits until the capture has started, then rethrows its start error. The generation is read
// before the wait, so a hold ended or replaced meanwhile gives a CancellationError. The local
// pointer keeps the latch alive while m_startLatch is replaced.
QCoro::Task<> TalkAssistant::awaitStart()
{
    const QPointer self(this);
    const int generation = m_listenGeneration;
    if (const std::shared_ptr<Latch> started = m_startLatch)
        co_await started->wait();
    if (!self)
        throw CancellationError();
    if (m_listenGeneration != generation)
        throw CancellationError();
    if (m_startError)
        std::rethrow_exception(m_startError);
}

QCoro::Task<> TalkAssistant::watchStart(int generation)
{
    const QPointer self(this);
    try {
        co_await awaitStart();
    } catch (...) {
        // Reports a failed start only while the hold is still on. Once stopListening has moved to
        // thinking, hearQuestion meets the same error through finalText and shows it, so it does
        // not appear twice.
        if (!self || m_listenGeneration != generation || m_state.kind != Kind::listening ||
            !m_startError)
            co_return;
        if (m_drawingWhileTalking) {
            m_drawingWhileTalking = false;
            call(m_services.drawing.clear);
        }
        showMessage(errorDescription(m_startError), SoundCues::Cue::error);
    }
}

QString TalkAssistant::chooseMicrophone()
{
    const QString uid = m_services.settings().microphoneUID;
    if (uid.isEmpty())
        return uid;
    // An empty result means the default microphone. Without the device hook the list is empty, so
    // a chosen microphone counts as not connected.
    const QStringList connected = m_services.ears.inputDeviceUIDs ? m_services.ears.inputDeviceUIDs() : QStringList{};
    if (connected.contains(uid))
        return uid;
    // Shown once in the assistant's lifetime, not at each hold.
    if (!m_micNoticeShown) {
        m_micNoticeShown = true;
        showCaption(QStringLiteral("Your microphone isn't connected, so I'm using this computer's."));
    }
    return {};
}

void TalkAssistant::takeLevel(float level)
{
    if (m_state.kind != Kind::listening)
        return;
    // A sliding window of constant length: the oldest level leaves as the newest enters.
    m_levels.removeFirst();
    m_levels.append(level);
    Q_EMIT levelsChanged();
    m_peakLevel = std::max(m_peakLevel, level);
    m_floorLevel = std::min(m_floorLevel, level);
    // Speech must be 0.2 above the quietest level so far and also above 0.45. With a floor of 0.1
    // the threshold is 0.45; with a floor of 0.3 it rises to 0.5, so steady background noise does
    // not count as talking.
    if (m_levelsOnlyEars && level > std::max(m_floorLevel + 0.2f, 0.45f)) {
        m_spokeThisHold = true;
        if (m_awaitingQuestion)
            restartSilenceWait();
    }
}

void TalkAssistant::takeLiveText(const QString& text)
{
    m_caption = text;
    Q_EMIT captionChanged();
    noteCaption();
}

void TalkAssistant::noteCaption()
{
    // The hint is put into the caption by the assistant itself. Counting it as speech would start
    // the silence timer before anybody has said a word.
    if (m_caption.isEmpty() || m_caption == circledHint)
        return;
    m_spokeThisHold = true;
    if (m_awaitingQuestion)
        restartSilenceWait();
}

void TalkAssistant::stopListening()
{
    const Drawing& board = m_services.drawing;
    if (m_state.kind != Kind::listening) {
        // The hold is no longer listening, for example because starting failed, so a pen still out
        // is put away with its strokes.
        if (m_drawingWhileTalking) {
            m_drawingWhileTalking = false;
            call(board.clear);
        }
        return;
    }
    const bool talking = m_purpose == Purpose::talk && !heardTextHandler();
    if (talking && board.isDrawing && board.isDrawing()) {
        m_drawingWhileTalking = false;
        const int strokes = board.meaningfulStrokes ? board.meaningfulStrokes() : 0;
        // Nothing new was drawn in this hold: marks from before it stay and only the pen goes
        // away, while without marks the drawing is cleared.
        if (strokes == m_strokesAtStart) {
            if (board.hasMarks && board.hasMarks())
                call(board.penAwayKeep);
            else
                call(board.clear);
        } else {
            // The screenshot carries the strokes drawn during the hold.
            call(m_services.turns.dropPrefetch);
            call(m_services.turns.prefetchContext, m_listenGeneration, false);
        }
    }
    if (talking && !m_waitedForQuestion && board.meaningfulStrokes && board.meaningfulStrokes() > m_strokesAtStart) {
        // Something was circled but nothing said, so the microphone stays open and the state stays
        // listening. m_waitedForQuestion lets this happen once per hold; the next stop goes on to
        // the hearing.
        if (!m_spokeThisHold && m_caption.isEmpty()) {
            m_waitedForQuestion = true;
            awaitCircledQuestion();
            return;
        }
        diagnosticLog(QStringLiteral("talk: circled and asked (peak level %1, %2 live characters)")
                          .arg(QString::asprintf("%.3f", double(m_peakLevel)))
                          .arg(Graphemes::count(m_caption)));
    }
    if (m_services.settings().playSounds)
        playCue(SoundCues::Cue::stop);
    setState(State::of(Kind::thinking, m_purpose == Purpose::write ? QStringLiteral("Reading your screen…")
                                                                   : QStringLiteral("Looking at your screen…")));
    hearQuestion();
}

void TalkAssistant::awaitCircledQuestion()
{
    m_awaitingQuestion = true;
    m_caption = circledHint;
    Q_EMIT captionChanged();
    noteCaption();
    diagnosticLog(QStringLiteral("talk: circled, waiting for the question"));
    // Question and silence timers draw from one counter, so a token is not shared between them.
    m_questionWait = ++m_waitTokens;
    questionWaitTask(m_questionWait);
}

// Sleeps are not cancelled; a task whose token is outdated simply ends when it wakes. With no
// speech after one circleWait the hold is cancelled. With speech, the silence timer normally ends
// it, and the second circleWait caps the hold if sound never stops.
QCoro::Task<> TalkAssistant::questionWaitTask(int token)
{
    const QPointer self(this);
    co_await m_services.clock.sleep(circleWait);
    if (!self || m_questionWait != token || !m_awaitingQuestion)
        co_return;
    if (m_spokeThisHold) {
        co_await m_services.clock.sleep(circleWait);
        if (!self || m_questionWait != token || !m_awaitingQuestion)
            co_return;
        // The wait must end before stopListening, so that the hint is out of the caption and does
        // not pass for spoken words.
        endQuestionWait();
        stopListening();
        co_return;
    }
    diagnosticLog(QStringLiteral("talk: no question for the circle"));
    cancelListening();
}

// Each sign of speech issues a new token, which outdates the sleep already running. The question
// therefore closes only after a full silenceAfterSpeech without another sign.
void TalkAssistant::restartSilenceWait()
{
    m_silenceWait = ++m_waitTokens;
    silenceWaitTask(m_silenceWait);
}

QCoro::Task<> TalkAssistant::silenceWaitTask(int token)
{
    const QPointer self(this);
    co_await m_services.clock.sleep(silenceAfterSpeech);
    if (!self || m_silenceWait != token || !m_awaitingQuestion)
        co_return;
    diagnosticLog(QStringLiteral("talk: the circle's question is in"));
    endQuestionWait();
    stopListening();
}

void TalkAssistant::endQuestionWait()
{
    // Clearing both tokens makes sleeping timers find a mismatch when they wake.
    m_questionWait = 0;
    m_silenceWait = 0;
    m_awaitingQuestion = false;
    if (m_caption == circledHint) {
        m_caption.clear();
        Q_EMIT captionChanged();
        noteCaption();
    }
}

void TalkAssistant::endCapture()
{
    // The generation moves before the latch opens: opening may resume awaitStart right away, and
    // it must already see that its hold is over.
    ++m_listenGeneration;
    if (m_startLatch)
        m_startLatch->open();
    if (m_transcriber)
        m_transcriber->cancel();
}

void TalkAssistant::cancelListening()
{
    // Read before endQuestionWait resets it. Circled strokes are cleared even when stopListening
    // has already dropped m_drawingWhileTalking.
    const bool awaited = m_awaitingQuestion;
    endQuestionWait();
    if (m_drawingWhileTalking) {
        m_drawingWhileTalking = false;
        call(m_services.drawing.clear);
    }
    if (awaited)
        call(m_services.drawing.clear);
    if (m_state.kind != Kind::listening)
        return;
    endCapture();
    if (m_services.settings().playSounds)
        playCue(SoundCues::Cue::stop);
    setState(State::idle());
}

void TalkAssistant::stopEverything()
{
    // A hold being listened to or heard ends as a cancelled one: the
    // microphone never stays open and its words are dropped.
    endQuestionWait();
    endCapture();
    m_agentRuns.stopCurrent();
    call(m_services.turns.stopAgent);
    // The completion is taken out of m_agentRuns, so whoever asked for the run hears of its end
    // here.
    if (AgentCompletion completion = m_agentRuns.take(m_agentRuns.current()))
        completion(false, QStringLiteral("it was stopped"));
    ++m_talkRun;
    stopSpeech();
    call(m_services.turns.dismissCards);
    // The callback is moved out before it is called, so it cannot be answered twice, and a new
    // confirmation set from inside it is not overwritten.
    if (auto confirmation = std::exchange(m_confirmation, {}))
        confirmation(false);
    resumeAgentAnswer(std::nullopt);
    call(m_services.turns.clearScreenMarks);
    call(m_services.drawing.clear);
    if (m_services.guide.exists && m_services.guide.exists())
        call(m_services.guide.pause);
    setState(State::idle());
}

void TalkAssistant::resumeAgentAnswer(std::optional<QString> words)
{
    // Emptied before the call for the same reason: a follow-up question registered by the callback
    // survives. nullopt tells the agent that no answer came.
    if (auto resume = std::exchange(m_agentAnswer, {}))
        resume(std::move(words));
}

void TalkAssistant::toggleHandsFree()
{
    if (m_conversation) {
        m_conversation->stop();
        m_conversation.reset();
        showCaption(QStringLiteral("Hands-free Talk is off."));
        // Turning hands-free off in mid-sentence also closes the current hold and drops its words.
        if (m_state.kind == Kind::listening) {
            endQuestionWait();
            endCapture();
            setState(State::idle());
        }
        diagnosticLog(QStringLiteral("hands-free: off"));
        return;
    }
    if (!m_services.ears.makeListener)
        return;
    m_conversation = m_services.ears.makeListener();
    const QPointer self(this);
    // The handler is attached before the listener starts, so its first events are not missed.
    m_conversation->onEvent = [self](const ConversationListener::Event& event) {
        if (self)
            self->handleHandsFreeEvent(event);
    };
    const bool headphones = m_services.ears.outputIsHeadphones && m_services.ears.outputIsHeadphones();
    showCaption(headphones ? QStringLiteral("Hands-free Talk is on. Just talk; press again to stop.")
                           : QStringLiteral("Hands-free Talk is on. Just talk; headphones keep me from hearing myself."));
    diagnosticLog(QStringLiteral("hands-free: on"));
    startHandsFree(m_conversation.get(), m_services.settings().localeID, chooseMicrophone());
}

QCoro::Task<> TalkAssistant::startHandsFree(ConversationListener* listener, QString locale, QString microphone)
{
    const QPointer self(this);
    const QPointer<ConversationListener> ears(listener);
    std::optional<QString> code;
    // A failed language lookup is swallowed: the listener then starts without a cloud language
    // instead of not at all.
    try {
        if (m_services.ears.cloudLanguage)
            code = co_await m_services.ears.cloudLanguage(locale);
    } catch (...) {
    }
    // Hands-free may have been switched off, or off and on again, during the lookup; only the
    // listener that is still current is started.
    if (!self || !ears || m_conversation.get() != listener)
        co_return;
    co_await listener->start(locale, microphone, code);
}

void TalkAssistant::showHoldHint()
{
    if (m_state.kind != Kind::idle)
        return;
    QString text;
    // The last answer takes precedence; otherwise the text names the trigger, or says that Vimsel
    // is ready when no trigger is known.
    if (m_lastAnswer) {
        text = QStringLiteral("Last: ") + *m_lastAnswer;
    } else {
        const QString trigger = m_services.turns.holdHintTrigger ? m_services.turns.holdHintTrigger() : QString();
        text = trigger.isEmpty() ? QStringLiteral("Vimsel is ready") : QStringLiteral("Hold ") + trigger + QStringLiteral(" to talk");
    }
    setState(State::of(Kind::message, text));
    scheduleDismiss(false, 3);
}

void TalkAssistant::showMessage(const QString& text, SoundCues::Cue cue)
{
    playCue(cue);
    diagnosticLog(QStringLiteral("assistant: said %1 characters").arg(Graphemes::count(text)));
    // This cancels the capture without advancing m_listenGeneration, unlike endCapture.
    if (m_transcriber)
        m_transcriber->cancel();
    setState(State::of(Kind::message, text));
    scheduleDismiss(false, 5);
}

JobStartOutcome TalkAssistant::startBackgroundJob(const QString& title, const QString& brief,
                                                  const std::optional<Helper>& helper, const QByteArray& picture,
                                                  const std::optional<QString>& text)
{
    // An unset hook yields a result the caller can report, where the call helper would drop the
    // job silently.
    if (!m_services.turns.startBackgroundJob) {
        diagnosticLog(QStringLiteral("assistant: no background-job entry; the job did not start"));
        return JobStartOutcome::notReady();
    }
    return m_services.turns.startBackgroundJob(title, brief, helper, picture, text);
}

bool TalkAssistant::talkAboutFinishedJob(const JobSnapshot& job)
{
    return m_services.turns.talkAboutFinishedJob && m_services.turns.talkAboutFinishedJob(job);
}

void TalkAssistant::showJobProgress(const QString& text)
{
    // Progress never interrupts the assistant.
    const QString line = JobTalk::progressLine(text);
    if (line.isEmpty() || m_state.kind != Kind::idle)
        return;
    setState(State::of(Kind::message, line));
    m_showingJobProgress = true;
    if (m_services.settings().spokenAgentUpdates)
        announce(line);
    scheduleDismiss(false, 4);
}

// ---- hearing -----------------------------------------------------------------

QCoro::Task<> TalkAssistant::hearQuestion()
{
    const QPointer self(this);
    const double started = m_services.clock.steady();
    // Purpose and generation are copied, because a new hold may change the members while this one
    // waits.
    const Purpose purpose = m_purpose;
    const int generation = m_listenGeneration;
    // finalText against the deadline: whichever ends first decides, once.
    auto race = std::make_shared<HearingRace>();
    hearFinalText(race);
    hearingDeadlineTask(race);
    co_await race->decided->wait();
    const std::optional<SpeechCapture::Result> result = race->result;
    const std::exception_ptr failure = race->error;
    const bool timedOut = race->timedOut;
    // A hold that was stopped or superseded meanwhile ends without a word.
    if (!self || (!timedOut && m_listenGeneration != generation))
        co_return;
    if (timedOut) {
        diagnosticLog(QStringLiteral("talk: speech recognition timed out"));
        call(m_services.turns.dropPrefetch);
        call(m_services.ears.noteSilentTake);
        showMessage(QStringLiteral("I couldn't hear that clearly. Hold the keys and try again."),
                    SoundCues::Cue::nothingHeard);
        co_return;
    }
    if (failure) {
        showMessage(errorDescription(failure), SoundCues::Cue::error);
        co_return;
    }
    diagnosticLog(QStringLiteral("talk: speech ready in %1ms").arg(qint64((m_services.clock.steady() - started) * 1000)));
    // The race was decided by neither a timeout nor an error, so the result holds a value here.
    const QString text = result->text;
    if (text.isEmpty()) {
        // The agent is told that no answer came, so that its run does not stay suspended on
        // silence.
        if (purpose == Purpose::agentAnswer)
            resumeAgentAnswer(std::nullopt);
        call(m_services.ears.noteSilentTake);
        showMessage(QStringLiteral("I didn't catch that"), SoundCues::Cue::nothingHeard);
        co_return;
    }
    call(m_services.ears.clearSilentTakes);
    diagnosticLog(QStringLiteral("assistant heard %1 characters (%2)").arg(Graphemes::count(text)).arg(purposeName(purpose)));
    co_await handleHeard(text, purpose);
}

QCoro::Task<> TalkAssistant::hearFinalText(std::shared_ptr<HearingRace> race)
{
    const QPointer self(this);
    try {
        SpeechCapture::Result heard = co_await finalText();
        // The deadline has won already, so the late words are dropped and the outcome stays as it
        // was decided.
        if (!self || race->decided->isOpen())
            co_return;
        race->result = std::move(heard);
    } catch (...) {
        if (!self || race->decided->isOpen())
            co_return;
        race->error = std::current_exception();
    }
    race->decided->open();
}

QCoro::Task<> TalkAssistant::hearingDeadlineTask(std::shared_ptr<HearingRace> race)
{
    const QPointer self(this);
    co_await m_services.clock.sleep(hearingDeadline);
    if (!self || race->decided->isOpen())
        co_return;
    // Set before abandoning, because that can release hearFinalText with a cancellation, which
    // records an error and opens the latch itself. hearQuestion tests timedOut ahead of the error
    // and still reports a timeout.
    race->timedOut = true;
    abandonRecognition();
    race->decided->open();
}

void TalkAssistant::abandonRecognition()
{
    endCapture();
}

QCoro::Task<SpeechCapture::Result> TalkAssistant::finalText()
{
    const QPointer self(this);
    // A very short hold can end before the capture has started, so finish must wait for the start.
    co_await awaitStart();
    if (!self)
        throw CancellationError();
    // Source and cloud language are read only now, since startRecognizer may have changed both,
    // and copied because a new hold resets them.
    SpeechCapture* transcriber = m_transcriber;
    const std::optional<QString> cloudEars = m_cloudEars;
    const int generation = m_listenGeneration;
    SpeechCapture::Result heard = co_await transcriber->finish();
    if (!self || m_listenGeneration != generation)
        throw CancellationError();
    // The local result stands when there is no cloud language, no recorded sound, too little of
    // it, or no cloud hook.
    if (!cloudEars || !heard.audio || heard.seconds < leastCloudSeconds || !m_services.ears.cloudTranscribe)
        co_return heard;
    QStringList terms;
    for (const VocabEntry& entry : m_services.settings().vocabulary)
        terms << entry.term;
    try {
        const QString cloud = co_await m_services.ears.cloudTranscribe(*heard.audio, *cloudEars, terms.join(QStringLiteral(", ")));
        if (!self || m_listenGeneration != generation)
            throw CancellationError();
        diagnosticLog(QStringLiteral("talk: cloud ears heard %1 characters from %2s")
                          .arg(Graphemes::count(cloud))
                          .arg(QString::asprintf("%.1f", heard.seconds)));
        // An empty cloud answer does not erase words that were recognised locally.
        if (!cloud.isEmpty())
            heard.text = cloud;
        co_return heard;
    } catch (const CancellationError&) {
        // Passed on, so that an ended hold is not treated as a cloud failure and its words are not
        // used.
        throw;
    } catch (const std::exception& error) {
        // With no local words to fall back on, the cloud error becomes the outcome and
        // hearQuestion shows it; otherwise the local words are good enough.
        if (heard.text.isEmpty())
            throw;
        diagnosticLog(QStringLiteral("talk: cloud ears failed (") + errorDescription(error) +
                      QStringLiteral("); using this computer's words"));
        co_return heard;
    }
}

// ---- the command grammar -------------------------------------------------------

QCoro::Task<> TalkAssistant::handleHeard(QString words, Purpose purpose, bool handsFree)
{
    using Command = TalkCommandGrammar::Command;
    const Turns& turns = m_services.turns;
    // Purposes are settled before any parsing, so an answer to the agent or a dictated text that
    // sounds like a command is still passed on word for word.
    if (purpose == Purpose::agentAnswer) {
        resumeAgentAnswer(words);
        co_return;
    }
    if (purpose == Purpose::write) {
        call(turns.writeFromTalk, words);
        co_return;
    }
    // A copy is called, so the handler may replace or clear itself while it runs.
    if (auto handler = heardTextHandler()) {
        setState(State::idle());
        handler(words);
        co_return;
    }
    const Command command = TalkCommandGrammar::parse(words);
    switch (command.kind) {
    case Command::Kind::agent:
        // Heard hands-free, nobody watches the agent start: it asks first.
        runAgent(command.text, handsFree, {});
        co_return;
    case Command::Kind::backgroundJob: {
        std::optional<PromptExtras::ScreenMaterial> material;
        // The screen is read only when the command refers to it; otherwise the job gets an empty
        // picture and no text.
        if (command.withScreenMaterial && turns.screenMaterial)
            material = turns.screenMaterial();
        setState(State::of(Kind::answer, QStringLiteral("Working on it in the background.")));
        call(turns.startBackgroundJob, command.title, command.text, std::optional<Helper>(),
             material ? material->jpeg : QByteArray(), material ? std::optional(material->text) : std::nullopt);
        scheduleDismiss(false, 5);
        co_return;
    }
    case Command::Kind::freshStart:
        if (m_services.preferences)
            m_services.preferences->setValue(QStringLiteral("talkFreshSince"),
                                             double(m_services.clock.now().toMSecsSinceEpoch()) / 1000.0);
        call(turns.resetThread);
        setState(State::of(Kind::answer, QStringLiteral("Fresh start. What's next?")));
        announce(QStringLiteral("Fresh start. What's next?"));
        scheduleDismiss(false, 3);
        co_return;
    case Command::Kind::remember:
        call(turns.addProfileNote, command.text);
        setState(State::of(Kind::answer, QStringLiteral("Got it. I'll remember that.")));
        announce(QStringLiteral("Got it. I'll remember that."));
        scheduleDismiss(false, 4);
        co_return;
    case Command::Kind::draftReply:
        // The whole utterance is passed on here, not the parsed command text.
        call(turns.writeFromTalk, words);
        co_return;
    case Command::Kind::question:
        break;
    }
    // Guide commands are tried only on words the general grammar took for a plain question, so
    // agent, job and memory commands keep working during a guide.
    if (handleGuideCommand(words)) {
        // A guide hook may have set a state of its own. Only if the thinking state is still there
        // is it replaced, by the guide card or by idle when the guide has ended; busy means that
        // the guide is neither finished nor at a step.
        if (m_state.kind == Kind::thinking) {
            const Guide& guide = m_services.guide;
            if (guide.exists && guide.exists()) {
                const bool busy = !(guide.finished && guide.finished()) && !(guide.hasCurrentStep && guide.hasCurrentStep());
                setState(State::of(Kind::walkthrough, guide.card ? guide.card(busy) : QString()));
            } else {
                setState(State::idle());
            }
        }
        co_return;
    }
    call(turns.performTurn, words);
}

void TalkAssistant::sendGuideEvent(GuideEvent event)
{
    using Event = Guide::Event;
    switch (event) {
    case GuideEvent::back:
        // Button presses go through callNamed, so a missing hook leaves a trace in the log; the
        // spoken forms in handleGuideCommand use the silent call.
        callNamed(m_services.guide.handle, "guide.handle", Event::back);
        break;
    case GuideEvent::skipped:
        callNamed(m_services.guide.handle, "guide.handle", Event::skipped);
        break;
    case GuideEvent::stuck:
        callNamed(m_services.guide.handle, "guide.handle", Event::stuck);
        break;
    case GuideEvent::continued:
        callNamed(m_services.guide.handle, "guide.handle", Event::continued);
        break;
    }
}

void TalkAssistant::guideDoIt()
{
    callNamed(m_services.guide.doIt, "guide.doIt");
}

void TalkAssistant::stopGuide()
{
    callNamed(m_services.guide.stop, "guide.stop");
}

void TalkAssistant::retryGuide()
{
    callNamed(m_services.guide.retry, "guide.retry");
}

void TalkAssistant::saveLesson(const std::optional<QString>& name)
{
    callNamed(m_services.guide.saveLesson, "guide.saveLesson", name);
}

bool TalkAssistant::handleGuideCommand(const QString& words)
{
    using GuideKind = TalkCommandGrammar::GuideCommand::Kind;
    const Guide& guide = m_services.guide;
    // False means that the words were not used, and handleHeard goes on to an ordinary turn with
    // them.
    if (!guide.exists || !guide.exists())
        return false;
    const auto command = TalkCommandGrammar::guideCommand(words, guide.finished && guide.finished());
    if (!command)
        return false;
    switch (command->kind) {
    case GuideKind::saveLesson:
        call(guide.saveLesson, command->lessonName);
        break;
    case GuideKind::stop:
        call(guide.stop);
        break;
    case GuideKind::doIt:
        call(guide.doIt);
        break;
    case GuideKind::continued:
        call(guide.handle, Guide::Event::continued);
        break;
    case GuideKind::skipped:
        call(guide.handle, Guide::Event::skipped);
        break;
    case GuideKind::back:
        call(guide.handle, Guide::Event::back);
        break;
    case GuideKind::stuck:
        call(guide.handle, Guide::Event::stuck);
        break;
    }
    return true;
}

// ---- typed questions and the agent ---------------------------------------------

QCoro::Task<> TalkAssistant::startMorningPaper()
{
    const QPointer self(this);
    QString brief;
    // Without this hook the job still starts, with an empty brief.
    if (m_services.turns.morningPaperBrief) {
        QCoro::Task<QString> briefing = m_services.turns.morningPaperBrief();
        brief = co_await std::move(briefing);
        if (!self)
            co_return;
    }
    call(m_services.turns.startBackgroundJob, QStringLiteral("Morning paper"), brief, std::optional<Helper>(),
         QByteArray(), std::optional<QString>());
}

void TalkAssistant::askTyped(const QString& typed, AskOrigin origin)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    const Turns& turns = m_services.turns;
    if (m_eventTurn) {
        m_eventTurn.reset();
        ++m_talkRun;
    }
    // This exact phrase is tested before a waiting agent question, so it starts the paper and
    // leaves that question open.
    if (text == QLatin1String("Make my morning paper")) {
        startMorningPaper();
        return;
    }
    // While an agent waits, typed text is its answer and starts no new turn.
    if (m_agentAnswer) {
        resumeAgentAnswer(text);
        return;
    }
    dismiss(false, true);
    m_eventTurn.reset();
    call(turns.hideSuggestionStrip);
    m_targetApp = turns.frontAppID ? turns.frontAppID() : QString();
    setState(State::of(Kind::thinking, QStringLiteral("Looking at your screen…")));
    m_typedNext = true;
    playCue(SoundCues::Cue::send);
    const QPointer self(this);
    // Queued, so the handling starts from the event loop after askTyped has returned to its
    // caller. The result of handleHeard is not awaited here.
    QMetaObject::invokeMethod(this, [self, text, origin] {
        if (!self)
            return;
        // A strip action was written by the model: its agent task asks first.
        const TalkCommandGrammar::Command command = TalkCommandGrammar::parse(text);
        if (origin == AskOrigin::suggestionStrip && command.kind == TalkCommandGrammar::Command::Kind::agent &&
            !heardTextHandler()) {
            self->runAgent(command.text, true, {});
            return;
        }
        self->handleHeard(text, Purpose::talk);
    }, Qt::QueuedConnection);
}

void TalkAssistant::runAgent(const QString& task, bool confirmRisky, AgentCompletion completion)
{
    const Turns& turns = m_services.turns;
    // The older run is stale from here; its waits are answered so that it
    // ends (silently) instead of waiting for words meant for this one.
    const int run = m_agentRuns.begin(std::move(completion));
    if (auto confirmation = std::exchange(m_confirmation, {}))
        confirmation(false);
    resumeAgentAnswer(std::nullopt);
    m_agentMustConfirmRisky = confirmRisky;
    // A missing hook counts as not signed in. The completion is taken out and answered, so its
    // caller does not wait for a run that never starts.
    if (!(turns.canUseAgent && turns.canUseAgent())) {
        showMessage(QStringLiteral("Sign in to Vimsel to let me use your computer."), SoundCues::Cue::error);
        if (AgentCompletion waiting = m_agentRuns.take(run))
            waiting(false, QStringLiteral("not signed in"));
        return;
    }
    static const QStringList browsers = {QStringLiteral("com.google.Chrome"), QStringLiteral("company.thebrowser.Browser"),
                                         QStringLiteral("com.brave.Browser"), QStringLiteral("com.microsoft.edgemac"),
                                         QStringLiteral("com.vivaldi.Vivaldi")};
    // Compiled once. The word boundary in front of ".com" needs a letter or digit before the dot,
    // so "shop.com" matches while a free-standing ".com" does not.
    static const QRegularExpression webTask(
        QStringLiteral(R"(\b(website|web ?site|online|browser|google|search the web|\.com|\.org|\.io|amazon|youtube|gmail|linkedin|twitter|x\.com|reddit|book (a|an)|order|sign up|form)\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const std::optional<QDateTime> lastPoll = turns.browserLastPoll ? turns.browserLastPoll() : std::nullopt;
    // The browser extension counts as present if it polled within the last 30 s: 20 s ago passes,
    // 31 s ago does not.
    const bool extension = lastPoll && lastPoll->msecsTo(m_services.clock.now()) <= 30'000;
    if (extension) {
        const QString front = turns.frontAppID ? turns.frontAppID() : QString();
        // Either sign is enough: one of the listed browsers in front, or a task worded like web
        // work. Otherwise the desktop agent takes it, even with the extension present.
        if (browsers.contains(front) || webTask.match(NormalForm::of(task, QString::NormalizationForm_C)).hasMatch()) {
            m_lastAgentTask = task;
            callNamed(turns.runBrowserAgent, "runBrowserAgent", task);
            return;
        }
    }
    // Stored before the hook is called, so finishAgent can name the task even if the run ends at
    // once.
    m_lastAgentTask = task;
    callNamed(turns.runDesktopAgent, "runDesktopAgent", task);
}

// ---- the endings of an agent run --------------------------------------------

void TalkAssistant::cancelAgentRun(int run)
{
    m_agentRuns.stop(run);
}

void TalkAssistant::finishAgent(int run, const QString& line)
{
    // The ending of a run that a newer one replaced is ignored, so it cannot overwrite the newer
    // run's state.
    if (!m_agentRuns.isCurrent(run))
        return;
    // Taking the completion out means that it is answered once, here or in stopEverything. Whether
    // the run succeeded is judged from the wording of its closing line.
    if (AgentCompletion completion = m_agentRuns.take(run))
        completion(AgentRuns::isSuccessLine(line), line);
    call(m_services.turns.clearScreenMarks);
    noteLastAnswer(line);
    call(m_services.turns.recordAgentExchange, QStringLiteral("agent: ") + m_lastAgentTask.value_or(QString()), line);
    setState(State::of(Kind::answer, line));
    announce(line);
    scheduleDismiss(false, 7);
}

void TalkAssistant::agentFailed(int run, const QString& message)
{
    if (!m_agentRuns.isCurrent(run))
        return;
    if (AgentCompletion completion = m_agentRuns.take(run))
        completion(false, message);
    call(m_services.turns.clearScreenMarks);
    // Unlike a finished run, a failure sets no dismiss timer here and is not noted as the last
    // answer. The full message is shown while only a short sentence is spoken.
    setState(State::of(Kind::agentFailed, message));
    announce(QStringLiteral("That didn't work."));
}

} // namespace vimsel
