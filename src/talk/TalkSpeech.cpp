// How the assistant's lines are spoken, captioned or shown.
#include "talk/TalkAssistant.h"

#include "kit/Graphemes.h"
#include "speech/ConversationListener.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "talk/SpokenTiming.h"
#include "talk/SystemVoiceChoice.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

using Kind = AssistantController::State::Kind;

// The voice is chosen for this very text and the system language; with no match the identifier
// stays empty. A speed that is not finite becomes 1.0 before the clamp, because std::clamp would
// let NaN through. A setting of 2.0 is spoken at 1.5.
platform::SpeechSynthesizer::Utterance TalkAssistant::makeUtterance(const QString& text) const
{
    platform::SpeechSynthesizer* voice = m_services.output.systemVoice;
    const QString language = m_services.output.systemLanguage ? m_services.output.systemLanguage() : QString();
    const SystemVoiceChoice choice(voice ? voice->voices() : QList<platform::SpeechSynthesizer::Voice>{}, language);
    const auto chosen = choice.voiceFor(text);
    const double speed = m_services.settings().speechSpeed;
    return {text, chosen ? chosen->identifier : QString(), std::clamp(std::isfinite(speed) ? speed : 1.0, 0.5, 1.5)};
}

// Once the queue exists it is the one to stop, so that its waiting lines go too; the system voice
// is addressed directly only before that.
void TalkAssistant::stopSpeech()
{
    if (m_speech)
        m_speech->stopAll();
    else if (hookFilled(bool(m_services.output.systemVoice), "talk: the assistant", "system voice"))
        m_services.output.systemVoice->stopSpeaking();
}

bool TalkAssistant::anythingSpeaking() const
{
    return (m_speech && m_speech->isSpeaking()) ||
           (m_services.output.systemVoice && m_services.output.systemVoice->isSpeaking());
}

// One reason is enough: answers not to be spoken, a silent output, or a moment to stay quiet. A
// hook that is not set counts as no reason. speakAndWait and speakWithReveal use this to choose
// timed text over a voice.
bool TalkAssistant::quietRuleHolds() const
{
    return !m_services.settings().speakAnswers || (m_services.output.outputIsSilent && m_services.output.outputIsSilent()) ||
           (m_services.output.shouldStayQuiet && m_services.output.shouldStayQuiet());
}

// Delivers one line of an answer. The checks run from the muted output to the plain spoken case,
// and the first that applies decides. Whichever it is, start must still run, since it carries what
// belongs to the line: at once when nothing is spoken, otherwise when the queue begins the line.
void TalkAssistant::speakLine(const QString& text, std::function<void()> start)
{
    const Settings settings = m_services.settings();
    const Output& output = m_services.output;
    // The exchange empties start before calling it, so it cannot run a second time, even if the
    // call leads back here.
    auto runStart = [&start] {
        if (start)
            std::exchange(start, {})();
    };
    if (settings.speakAnswers && output.outputIsSilent && output.outputIsSilent()) {
        runStart();
        if (!m_mutedNoticeShown) {
            m_mutedNoticeShown = true;
            showCaption(QStringLiteral("This computer is muted, so I'll show my answers here."));
        }
        // The caption follows 0.4 s later so that the notice above is not replaced at once. The
        // assistant may be destroyed in that time, hence the guarded pointer.
        const QPointer self(this);
        auto later = [self, text] {
            if (self)
                self->showCaption(text);
        };
        m_services.clock.after(0.4, later);
        return;
    }
    // A typed question gets its answer in writing through the turn's typed reply, so no caption is
    // shown here either.
    if (m_answeringTyped && !readTypedAnswers()) {
        runStart();
        return;
    }
    if (!settings.speakAnswers) {
        runStart();
        return;
    }
    if (output.shouldStayQuiet && output.shouldStayQuiet()) {
        if (!m_quietNoted) {
            m_quietNoted = true;
            diagnosticLog(QStringLiteral("talk: on a call or in Focus, so answers are shown, not spoken"));
        }
        runStart();
        showCaption(text);
        return;
    }
    // Set before the line is queued, so the conversation knows about the voice from its first
    // sound. speechWentIdle clears it, which is why onIdle must be in place before speak().
    if (m_conversation)
        m_conversation->assistantSpeaking = true;
    speech().onIdle = [self = QPointer(this)] {
        if (self)
            self->speechWentIdle();
    };
    if (settings.showCaptions) {
        speakWithCaptions(text, std::move(start));
        return;
    }
    speech().speak(text, QUuid::createUuid(), std::move(start));
}

// Queues a line whose caption follows the voice. The three callbacks carry the line's id, by which
// the caption methods recognise calls that belong to an earlier line. They may run long after this
// returns, so they hold copies and a guarded pointer.
void TalkAssistant::speakWithCaptions(const QString& text, std::function<void()> start)
{
    SpeechQueue::Line line;
    line.text = text;
    line.lineID = QUuid::createUuid();
    const QPointer self(this);
    // The caller's start runs even when the assistant is gone; only the caption needs it alive.
    line.onStart = [self, start = std::move(start), text, id = line.lineID] {
        if (start)
            start();
        if (self)
            self->captionLineStarted(id, text);
    };
    line.onReveal = [self, text](const QUuid& id, int count) {
        if (self)
            self->captionLineRevealed(id, text, count);
    };
    line.onFinish = [self, id = line.lineID] {
        if (self)
            self->captionLineFinished(id);
    };
    speech().speak(std::move(line));
}

bool TalkAssistant::captionsAtBottom() const
{
    return m_services.preferences && m_services.preferences->boolValue(QStringLiteral("captionsAtBottom"));
}

// Picks one place for a whole text: the bar at the bottom, else the bubble at the cursor, else the
// assistant's message state. A walkthrough keeps its state, so there the text is not shown when
// the first two are unavailable.
void TalkAssistant::showCaption(const QString& text)
{
    const Output& output = m_services.output;
    if (captionsAtBottom() && output.captionBar.showWhole) {
        output.captionBar.showWhole(text);
    } else if (output.cursor && output.cursor->enabled()) {
        output.cursor->showBubble(text, true);
    } else if (m_state.kind != Kind::walkthrough) {
        setState(State::of(Kind::message, text));
    }
}

// Opens the caption in the place showCaption would choose, and makes this line the one whose
// reveals count. In the message state the text begins empty and grows with captionLineRevealed.
void TalkAssistant::captionLineStarted(const QUuid& id, const QString& text)
{
    m_spokenCaptionLineID = id;
    const Output& output = m_services.output;
    if (captionsAtBottom() && output.captionBar.show) {
        output.captionBar.show(text);
    } else if (output.cursor && output.cursor->enabled()) {
        if (!text.isEmpty())
            m_cursorCaption = std::pair(id, text);
        output.cursor->showSpokenCaption(id, text);
    } else if (m_state.kind != Kind::walkthrough) {
        setState(State::of(Kind::message, QString()));
    }
}

// A reveal from a line that has been replaced or finished is dropped; it would overwrite the newer
// caption.
void TalkAssistant::captionLineRevealed(const QUuid& id, const QString& text, int count)
{
    if (m_spokenCaptionLineID != id)
        return;
    const Output& output = m_services.output;
    if (captionsAtBottom() && output.captionBar.reveal) {
        output.captionBar.reveal(count);
    } else if (output.cursor && output.cursor->enabled()) {
        if (m_cursorCaption && m_cursorCaption->first == id)
            output.cursor->layoutBubble(m_cursorCaption->second, count);
    } else if (m_state.kind != Kind::walkthrough) {
        // Counted in graphemes so that an emoji or accented letter is not cut in two. The count is
        // held within the text: for "Hello", 9 shows five and -1 shows none.
        const int length = int(Graphemes::count(text));
        setState(State::of(Kind::message, Graphemes::left(text, std::max(0, std::min(count, length)))));
    }
}

// Ends the bar and the cursor caption independently of each other, because the setting may have
// changed while the line was spoken. A message state is left standing; the dismissal planned in
// speechWentIdle removes it.
void TalkAssistant::captionLineFinished(const QUuid& id)
{
    if (m_spokenCaptionLineID != id)
        return;
    m_spokenCaptionLineID.reset();
    const Output& output = m_services.output;
    if (captionsAtBottom() && output.captionBar.finish)
        output.captionBar.finish(0.8);
    if (m_cursorCaption && m_cursorCaption->first == id)
        m_cursorCaption.reset();
    if (output.cursor)
        output.cursor->endSpokenCaption(id);
}

// Returns a function for later and does nothing now. Comparing the run at the time of the call
// keeps an old turn from releasing lines held for a newer one.
std::function<void()> TalkAssistant::releaseHeldSpeechIfCurrent(int run)
{
    return [self = QPointer(this), run] {
        if (self && self->m_talkRun == run)
            self->speech().releaseHeld();
    };
}

// Runs when the speech queue has emptied. That can happen in the middle of a streamed answer,
// between two lines, so the cursor stays and no dismissal is planned until the reply has ended as
// well. The conversation flag is cleared in both cases.
void TalkAssistant::speechWentIdle()
{
    if (m_conversation)
        m_conversation->assistantSpeaking = false;
    if (m_services.turns.replyStreaming && m_services.turns.replyStreaming()) {
        diagnosticLog(QStringLiteral("talk: voice idle while the answer is still coming, waiting for the rest"));
        return;
    }
    if (hookFilled(bool(m_services.output.cursor), "talk: the assistant", "cursor"))
        m_services.output.cursor->goHome(1.2);
    if (m_state.kind != Kind::walkthrough)
        scheduleDismiss(true, 4);
}

// Says something outside the normal flow of an answer. When quiet is wanted it becomes a caption;
// in a conversation it goes through speakLine and does not cut off what is being said; otherwise
// it replaces the current speech. Empty text does nothing.
void TalkAssistant::announce(const QString& text)
{
    const Settings settings = m_services.settings();
    if (!text.isEmpty() && m_services.output.shouldStayQuiet && m_services.output.shouldStayQuiet()) {
        showCaption(text);
        return;
    }
    if (!text.isEmpty() && m_conversation) {
        speakLine(text, {});
        return;
    }
    if (!settings.speakAnswers || text.isEmpty())
        return;
    stopSpeech();
    if (settings.showCaptions)
        speakWithCaptions(text, {});
    else
        speech().speak(text, QUuid::createUuid());
}

// A new token makes a dismissal planned earlier give up when it wakes. Setting m_dismissToken to 0
// cancels without planning another.
void TalkAssistant::scheduleDismiss(bool keepCards, double seconds)
{
    m_dismissToken = ++m_waitTokens;
    dismissTask(m_dismissToken, keepCards, seconds);
}

QCoro::Task<> TalkAssistant::dismissTask(int token, bool keepCards, double seconds)
{
    const QPointer self(this);
    co_await m_services.clock.sleep(seconds);
    double waited = 0;
    // Waits for the voice to end in steps of 0.3 s, for about five minutes at most, so a voice
    // that never reports its end cannot keep the text up forever. The token is checked on each
    // round, and self before any member.
    while (self && m_dismissToken == token && anythingSpeaking() && waited < 300) {
        co_await m_services.clock.sleep(0.3);
        waited += 0.3;
    }
    if (!self || m_dismissToken != token)
        co_return;
    // By now the assistant may be doing something else; only a finished answer or message is taken
    // away.
    if (m_state.kind == Kind::answer || m_state.kind == Kind::message)
        dismiss(keepCards, true);
}

// Clears what is shown and stops the voice. The token is reset first so that a waiting dismissal
// cannot act a second time. A walkthrough pauses its guide only when endGuide is set, and this
// must come before the state turns idle, since the kind is what tells.
void TalkAssistant::dismiss(bool keepCards, bool endGuide)
{
    m_dismissToken = 0;
    if (endGuide && m_state.kind == Kind::walkthrough && m_services.guide.exists && m_services.guide.exists()) {
        if (hookFilled(bool(m_services.guide.pause), "talk: the assistant", "guide pause"))
            m_services.guide.pause();
    }
    stopSpeech();
    if (!keepCards) {
        if (hookFilled(bool(m_services.turns.clearScreenMarks), "talk: the assistant", "clear screen marks"))
            m_services.turns.clearScreenMarks();
        if (hookFilled(bool(m_services.turns.dismissCards), "talk: the assistant", "dismiss cards"))
            m_services.turns.dismissCards();
    }
    switch (m_state.kind) {
    case Kind::answer:
    case Kind::walkthrough:
    case Kind::agentFailed:
    case Kind::message:
        setState(State::idle());
        break;
    // Kinds not listed, thinking among them, keep their state: work is still going on behind them.
    default:
        break;
    }
}

// Tells whether the assistant's place is taken. The tour's own line does not count, recognised by
// comparing the text, and a message counts only while it is being spoken and is not job progress.
bool TalkAssistant::isBusy() const
{
    switch (m_state.kind) {
    case Kind::idle:
        return false;
    case Kind::answer:
        return !(m_tourIslandText && *m_tourIslandText == m_state.text);
    case Kind::message:
        return !m_showingJobProgress && anythingSpeaking();
    default:
        return true;
    }
}

// Returns 2 when busy, 1 when the line was put into the idle assistant, and 0 when it was not
// shown here. In the last case a planned dismissal is cancelled.
int TalkAssistant::showTourIslandText(const QString& line, bool showInIsland)
{
    if (isBusy())
        return 2;
    if (showInIsland && m_state.kind == Kind::idle) {
        m_tourIslandText = line;
        setState(State::of(Kind::answer, line));
        return 1;
    }
    m_dismissToken = 0;
    return 0;
}

void TalkAssistant::clearTourIslandText(bool wasShown)
{
    if (wasShown) {
        // If the text differs, another answer has taken the place since, and it must not be
        // cleared with the tour's line.
        if (m_state.kind == Kind::answer && m_tourIslandText && *m_tourIslandText == m_state.text)
            setState(State::idle());
        m_tourIslandText.reset();
        return;
    }
    if (m_state.kind == Kind::message)
        scheduleDismiss(false, 1);
}

// Ends when the line has been said, or shown for a time that depends on its number of words.
QCoro::Task<> TalkAssistant::speakAndWait(QString line, std::shared_ptr<bool> cancelled)
{
    const QPointer self(this);
    const int words = spokenTiming::wordCount(line);
    // Copied into the coroutine, because the assistant may be destroyed during a wait.
    const Sleep sleep = m_services.clock.sleep;
    if (quietRuleHolds()) {
        const double wait = spokenTiming::quietWait(words);
        if (hookFilled(bool(m_services.output.showBubble), "talk: the assistant", "show bubble"))
            m_services.output.showBubble(line, wait);
        co_await sleep(wait);
        co_return;
    }
    announce(line);
    const auto steady = m_services.clock.steady;
    const double deadline = steady() + spokenTiming::spokenWaitLimit(words);
    // Gives the voice time to begin; without it the first look could find silence and end the wait
    // before a word was spoken.
    co_await sleep(0.4);
    while (self) {
        // At the deadline the wait ends but the voice is not stopped; only a cancel stops it.
        if (!anythingSpeaking() || steady() >= deadline)
            co_return;
        if (cancelled && *cancelled) {
            stopSpeech();
            co_return;
        }
        co_await sleep(0.15);
    }
}

// Uncovers a line in step with the voice, or by a timed plan when quiet is wanted. Either way the
// last call passes the full length, so the text is never left half shown after a cancel or
// time-out.
QCoro::Task<> TalkAssistant::speakWithReveal(QString line, std::function<void(int)> reveal,
                                             std::shared_ptr<bool> cancelled)
{
    const QPointer self(this);
    const int characters = int(Graphemes::count(line));
    const int words = spokenTiming::wordCount(line);
    const Sleep sleep = m_services.clock.sleep;
    auto isCancelled = [&cancelled] { return cancelled && *cancelled; };
    if (quietRuleHolds()) {
        const spokenTiming::RevealPlan plan = spokenTiming::revealPlan(words, characters);
        if (isCancelled()) {
            reveal(characters);
            co_return;
        }
        for (int step = 1;; ++step) {
            // Three graphemes per step, held to the length: a line of 10 shows 3, 6, 9 and then
            // 10.
            reveal(std::min(3 * step, characters));
            co_await sleep(plan.step());
            if (step >= plan.steps || isCancelled()) {
                reveal(characters);
                co_return;
            }
        }
    }
    stopSpeech();
    auto done = std::make_shared<SpokenFlag>();
    speech().speak(line, QUuid::createUuid(), [reveal](const QUuid&, int n) { reveal(n); }, done);
    const auto steady = m_services.clock.steady;
    const double deadline = steady() + spokenTiming::revealLimit(words);
    // The shared flag outlives this call, so the queue can still set it after a time-out. The
    // deadline covers a voice that never sets it.
    while (self && !done->done && steady() < deadline) {
        if (isCancelled()) {
            stopSpeech();
            break;
        }
        co_await sleep(0.08);
    }
    reveal(characters);
}

} // namespace vimsel
