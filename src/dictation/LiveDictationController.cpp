/*
 * Runs a dictation take from hotkey events: it decides when a press starts, locks, ends or cancels
 * a recording, and shows the phase, levels, live text and messages to its observers. A take begins
 * by starting several coroutines side by side for recording, field lookup, selection and
 * prewarming, and finish hands their results on for processing. Each coroutine checks after a wait
 * that the object still lives, and those tied to a take or a selection read compare its number
 * too, so late answers are dropped. Phase and hands-free changes go through setters that also
 * re-arm the release watch.
 */
#include "dictation/LiveDictationController.h"

#include "dictation/Cleaner.h"
#include "dictation/TriggerRelease.h"
#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"
#include "speech/DescribedError.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QMetaObject>
#include <QRegularExpression>

#include <algorithm>

namespace vimsel {

namespace {

QString phaseName(const DictationController::Phase& phase)
{
    using Kind = DictationController::Phase::Kind;
    switch (phase.kind) {
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::recording:
        return QStringLiteral("recording");
    case Kind::processing:
        return QStringLiteral("processing");
    case Kind::message:
        return QStringLiteral("message");
    }
    return {};
}

QString eventText(const HotkeyMonitor::Event& event)
{
    using Kind = HotkeyMonitor::Event::Kind;
    const auto yesNo = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    switch (event.kind) {
    case Kind::triggerDown:
        return QStringLiteral("triggerDown(command: %1, deferred: %2)").arg(yesNo(event.command), yesNo(event.deferred));
    case Kind::triggerUp:
        return QStringLiteral("triggerUp(heldFor: %1)").arg(event.heldFor, 0, 'f', 3);
    case Kind::commandModifierPressed:
        return QStringLiteral("commandModifierPressed");
    case Kind::lockHandsFree:
        return QStringLiteral("lockHandsFree");
    case Kind::otherKeyWhileHeld:
        return QStringLiteral("otherKeyWhileHeld");
    case Kind::cancel:
        return QStringLiteral("cancel");
    case Kind::pasteLast:
        return QStringLiteral("pasteLast");
    }
    return {};
}

// In seconds: a press shorter than this is a tap and its recording is thrown away.
constexpr double tapSeconds = 0.3;
// Measured from the release of the first tap to the next press.
constexpr double doubleTapSeconds = 0.45;
constexpr double deferSeconds = 0.15;
constexpr double maxTakeSeconds = 600;
// A take that ends within this delay does not touch other media at all, since restoreMedia cancels
// the timer.
constexpr double duckDelaySeconds = 0.25;
constexpr double duckLevel = 0.12;
constexpr double insertedSeconds = 0.8;
constexpr double levelInterval = 1.0 / 30;

} // namespace

// The capture callbacks are queued onto this object's thread and hold a guarded pointer, so one
// that arrives after destruction does nothing.
LiveDictationController::LiveDictationController(Services services, QObject* parent)
    : DictationController(parent), m_services(std::move(services)), m_levels(levelCount, 0.0f)
{
    if (SpeechCapture* transcriber = m_services.transcriber) {
        QPointer<LiveDictationController> self(this);
        transcriber->setOnLevel([self](float level) {
            QMetaObject::invokeMethod(
                self, [self, level] { if (self) self->noteLevel(level); }, Qt::QueuedConnection);
        });
        transcriber->setOnLiveText([self](const QString& text) {
            QMetaObject::invokeMethod(
                self,
                [self, text] {
                    // Text queued before the take ended must not reappear after it, so it counts
                    // only while recording.
                    if (self && self->m_phase.kind == Phase::Kind::recording)
                        self->setLiveText(text);
                },
                Qt::QueuedConnection);
        });
    }
}

// The alive flag falls first: suspended coroutines share it and return on resuming without
// touching members. The timers capture a bare `this` and have to be cancelled here.
LiveDictationController::~LiveDictationController()
{
    *m_alive = false;
    if (hookFilled(bool(m_services.release), "dictation: live dictation controller", "release"))
        m_services.release->setArmed(false);
    for (auto* timer : {&m_pendingBegin, &m_messageTimer, &m_insertedTimer, &m_maxLengthTimer, &m_duckTimer})
        cancelTimer(*timer);
    if (hookFilled(bool(m_services.transcriber), "dictation: live dictation controller", "transcriber")) {
        m_services.transcriber->setOnLevel({});
        m_services.transcriber->setOnLiveText({});
    }
}

void LiveDictationController::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    // Armed before the signal, so a slot that reacts to the new phase finds the release watch
    // already up to date.
    armRelease();
    Q_EMIT phaseChanged();
}

void LiveDictationController::setHandsFree(bool on)
{
    if (m_handsFree == on)
        return;
    m_handsFree = on;
    armRelease();
    Q_EMIT handsFreeChanged();
}

// The release watch is derived afresh from four values: it is on only for a recording held by the
// key, with no release to be ignored and no start still pending.
void LiveDictationController::armRelease()
{
    if (hookFilled(bool(m_services.release), "dictation: live dictation controller", "release"))
        m_services.release->setArmed(m_phase.kind == Phase::Kind::recording && !m_handsFree && !m_ignoreNextUp
                                     && !m_pendingBegin);
}

void LiveDictationController::setMode(DictationMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void LiveDictationController::setLiveText(const QString& text)
{
    if (m_liveText == text)
        return;
    m_liveText = text;
    Q_EMIT liveTextChanged();
}

void LiveDictationController::setInserted(bool on)
{
    if (m_inserted == on)
        return;
    m_inserted = on;
    Q_EMIT insertedChanged();
}

void LiveDictationController::cancelTimer(std::optional<TakeClock::TimerID>& timer)
{
    if (timer)
        m_services.clock->cancel(*timer);
    timer.reset();
}

void LiveDictationController::play(SoundCues::Cue cue)
{
    if (hookFilled(bool(m_services.cues), "dictation: live dictation controller", "cues"))
        m_services.cues->play(cue, 1.0);
}

// The duck timer goes first; otherwise it could lower the media after they were restored.
void LiveDictationController::restoreMedia()
{
    cancelTimer(m_duckTimer);
    if (hookFilled(bool(m_services.restoreMedia), "dictation: live dictation controller", "restore media"))
        m_services.restoreMedia();
}

bool LiveDictationController::isCurrent(int take) const
{
    return take == m_takeNumber;
}

void LiveDictationController::handle(const HotkeyMonitor::Event& event)
{
    using Kind = HotkeyMonitor::Event::Kind;
    diagnosticLog(QStringLiteral("hotkey ") + eventText(event) + QStringLiteral(" phase=") + phaseName(m_phase));
    // The phase at arrival is kept, because the steps below change it while the event must be
    // judged by the state it met.
    const Phase::Kind phase = m_phase.kind;
    switch (event.kind) {
    case Kind::triggerDown:
        // In hands-free mode the key is already up, so a new press ends the take and the release
        // that follows means nothing.
        if (phase == Phase::Kind::recording && m_handsFree) {
            finish();
            m_ignoreNextUp = true;
        } else if (phase == Phase::Kind::processing || phase == Phase::Kind::recording) {
            // The key can't start a second take while one is running, so both this press and its
            // release are dropped.
            m_ignoreNextUp = true;
        } else if (m_lastTapAt && m_services.clock->now() - *m_lastTapAt < doubleTapSeconds) {
            m_lastTapAt.reset();
            m_ignoreNextUp = true;
            begin(DictationMode::dictation, true);
        } else if (!event.deferred) {
            begin(event.command ? DictationMode::command : DictationMode::dictation, false);
        } else {
            // A deferred press waits briefly before recording. The mode is kept in a member so
            // that the command modifier can still change it during the wait.
            m_pendingMode = event.command ? DictationMode::command : DictationMode::dictation;
            cancelTimer(m_pendingBegin);
            m_pendingBegin = m_services.clock->after(deferSeconds, [this] {
                m_pendingBegin.reset();
                begin(m_pendingMode, false);
            });
        }
        break;
    case Kind::triggerUp:
        if (m_ignoreNextUp) {
            m_ignoreNextUp = false;
        } else if (m_pendingBegin) {
            // The key came up before the delayed start, so nothing was recorded, but the press
            // still counts as the first half of a double tap.
            cancelTimer(m_pendingBegin);
            m_lastTapAt = m_services.clock->now();
        } else if (phase == Phase::Kind::recording && !m_handsFree) {
            // Held for 0.2 the press was a tap: the take is dropped without a message and its time
            // noted for a double tap. Held for 0.3 or more, the take is finished and processed.
            if (event.heldFor < tapSeconds) {
                cancel(true);
                m_lastTapAt = m_services.clock->now();
            } else {
                finish();
            }
        }
        break;
    case Kind::commandModifierPressed:
        if (m_pendingBegin)
            m_pendingMode = DictationMode::command;
        if (phase == Phase::Kind::recording && !m_handsFree && m_mode == DictationMode::dictation)
            switchToCommand();
        break;
    case Kind::lockHandsFree:
        if (phase == Phase::Kind::recording && !m_handsFree) {
            setHandsFree(true);
            // The trigger is still down when the take is locked, so its coming release must not
            // end it.
            m_ignoreNextUp = true;
        }
        break;
    case Kind::otherKeyWhileHeld:
        // Another key makes the trigger part of an ordinary combination, so neither a pending
        // start nor a held recording may go on.
        cancelTimer(m_pendingBegin);
        if (phase == Phase::Kind::recording && !m_handsFree)
            cancel(true);
        break;
    case Kind::cancel:
        cancel(false);
        break;
    case Kind::pasteLast:
        pasteLast();
        break;
    }
    // Needed besides the setters, because the branches above also change the ignored release and
    // the pending start, which have no setter.
    armRelease();
}

// Resets what the previous take left, then enters recording before any coroutine starts, since
// they and the level callback depend on that phase. The coroutines are not awaited, so microphone,
// field and selection proceed together.
void LiveDictationController::begin(DictationMode mode, bool handsFree)
{
    if (hookFilled(bool(m_services.stopNotchTour), "dictation: live dictation controller", "stop notch tour"))
        m_services.stopNotchTour();
    cancelTimer(m_messageTimer);
    cancelTimer(m_insertedTimer);
    setInserted(false);
    setMode(mode);
    setHandsFree(handsFree);
    // Taken at the start, so the selection is read from the app that was in front when the user
    // began.
    m_targetApp = m_services.apps ? m_services.apps->frontmost() : std::nullopt;
    m_selection.reset();
    // Makes the answer of a selection read begun earlier out of date, in dictation mode too.
    ++m_selectionRead;
    if (mode == DictationMode::command)
        readSelection();
    else if (m_selectionSentences) {
        m_selectionSentences.reset();
        Q_EMIT selectionSentencesChanged();
    }
    m_levels = QList<float>(levelCount, 0.0f);
    Q_EMIT levelsChanged();
    setLiveText(QString());
    m_peakLevel = 0;
    m_startedAt = m_services.clock->now();
    setPhase(Phase::recording());

    const Settings settings = m_services.store->settings();
    if (settings.playSounds)
        play(SoundCues::Cue::start);
    cancelTimer(m_duckTimer);
    if (settings.duckMedia) {
        m_duckTimer = m_services.clock->after(duckDelaySeconds, [this] {
            m_duckTimer.reset();
            if (m_phase.kind == Phase::Kind::recording
                && hookFilled(bool(m_services.duck), "dictation: live dictation controller", "duck"))
                m_services.duck(duckLevel);
        });
    }
    prewarm(mode);
    // The number has to rise before the coroutines get it; results of an older take then fail
    // isCurrent.
    ++m_takeNumber;
    startRecording(m_takeNumber);
    // Cleared before the lookup starts, because a lookup that doesn't have to wait could set the
    // field at once.
    m_field.reset();
    m_prepared.reset();
    lookUpField(m_takeNumber);
    cancelTimer(m_maxLengthTimer);
    // A take that reaches the limit is finished, not cancelled, so what was said is still
    // processed.
    m_maxLengthTimer = m_services.clock->after(maxTakeSeconds, [this] {
        m_maxLengthTimer.reset();
        if (m_phase.kind == Phase::Kind::recording)
            finish();
    });
}

// Loads the prompt into the local engine while the user is still speaking, and only when that
// engine is chosen for the given mode. The local engine is asked for again after the wait, as it
// may be gone by then.
QCoro::Task<> LiveDictationController::prewarm(DictationMode mode)
{
    if (!m_services.cleaner || !m_services.cleaner->local())
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const Settings settings = m_services.store->settings();
    const CleanupContext context = co_await cleanupContext();
    if (!*alive || !m_services.cleaner->local())
        co_return;
    if (mode == DictationMode::command && settings.commandEngine == CleanupEngineKind::apple)
        m_services.cleaner->local()->prewarm(context.commandPrompt(true));
    else if (mode == DictationMode::dictation && settings.cleanupEngine == CleanupEngineKind::apple)
        m_services.cleaner->local()->prewarm(context.dictationPrompt());
}

QCoro::Task<> LiveDictationController::startRecording(int take)
{
    const std::shared_ptr<bool> alive = m_alive;
    const Settings settings = m_services.store->settings();
    QStringList terms;
    for (const VocabEntry& entry : settings.vocabulary)
        terms.append(entry.term);
    CaptureOptions options;
    options.liveText = settings.liveCaptions;
    // The audio itself is kept only if cloud transcription is chosen and can be used now.
    options.recordAudio = settings.transcriptionEngine == TranscriptionEngine::cloudWhisper && m_services.cloud
                          && m_services.cloud->canUseAI();
    options.gain = settings.whisperMode ? 4.0f : 1.0f;
    m_starting = true;
    m_startError.reset();
    std::optional<QString> failure;
    try {
        // An exception from the start is turned into a text, so that the checks below run in the
        // same way for success and failure.
        co_await m_services.transcriber->start(settings.localeID, terms, settings.microphoneUID, options);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!*alive)
        co_return;
    if (!failure) {
        diagnosticLog(QStringLiteral("recording started"));
    } else {
        diagnosticLog(QStringLiteral("recording failed to start: ") + *failure);
        // A failure from an older take must not cancel the transcriber, which a newer take may be
        // using.
        if (isCurrent(take) && m_phase.kind == Phase::Kind::recording) {
            m_services.transcriber->cancel();
            fail(*failure, SoundCues::Cue::error);
        }
    }
    // The take number doesn't change in fail, so a failed start still stores its error here and
    // wakes whoever waits for the start to settle.
    if (isCurrent(take)) {
        m_starting = false;
        m_startError = failure;
        Q_EMIT startSettled();
    }
}

QCoro::Task<> LiveDictationController::lookUpField(int take)
{
    const std::shared_ptr<bool> alive = m_alive;
    std::shared_ptr<platform::TextField> field;
    if (hookFilled(bool(m_services.focusedField), "dictation: live dictation controller", "focused field"))
        field = co_await m_services.focusedField();
    // The answer of a lookup outlived by its take is dropped, so one take never gets the field of
    // another.
    if (!*alive || !isCurrent(take))
        co_return;
    m_field = field;
    Q_EMIT fieldSettled();
}

// Removes the old sentence count at once, then reads in the background. Without a reader an empty
// selection is stored straight away, as there is nothing to wait for.
void LiveDictationController::readSelection()
{
    const int read = m_selectionRead;
    if (m_selectionSentences) {
        m_selectionSentences.reset();
        Q_EMIT selectionSentencesChanged();
    }
    if (!hookFilled(bool(m_services.readSelectedText), "dictation: live dictation controller", "read selected text")) {
        m_selection = std::optional<QString>();
        return;
    }
    readSelectedText(read, m_targetApp);
}

QCoro::Task<> LiveDictationController::readSelectedText(int read, std::optional<App> app)
{
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<QString> text = co_await m_services.readSelectedText(app);
    // Compared with the read number, not the take number, since switching to command mode starts a
    // new read within the same take.
    if (!*alive || read != m_selectionRead)
        co_return;
    m_selection = text;
    m_selectionSentences = sentenceCount(text);
    Q_EMIT selectionSentencesChanged();
    Q_EMIT selectionSettled();
}

std::optional<int> LiveDictationController::sentenceCount(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    const QString trimmed = text->trimmed();
    static const QRegularExpression ends(QStringLiteral("[.!?…]+(?=\\s|$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    int count = 0;
    for (auto it = ends.globalMatch(trimmed); it.hasNext(); it.next())
        ++count;
    if (!QStringLiteral(".!?…").contains(trimmed.back()))
        ++count;
    return std::max(count, 1);
}

// The running recording is kept; only the mode changes, and the selection that dictation mode did
// not read is fetched now.
void LiveDictationController::switchToCommand()
{
    setMode(DictationMode::command);
    m_selection.reset();
    ++m_selectionRead;
    readSelection();
    if (m_services.cleaner && m_services.cleaner->local()
        && m_services.store->settings().commandEngine == CleanupEngineKind::apple)
        prewarm(DictationMode::command);
}

// Reached from a key release, a hands-free press or the length limit; the guard makes a call
// outside recording do nothing.
void LiveDictationController::finish()
{
    if (m_phase.kind != Phase::Kind::recording)
        return;
    cancelTimer(m_maxLengthTimer);
    // The phase leaves recording before hands-free is cleared. In the reverse order armRelease
    // could see a recording held by the key and arm the release watch for a moment.
    setPhase(Phase::processing());
    setHandsFree(false);
    // The microphone stops and the recogniser gets the end of the audio
    // first: the sound server's calls below would only hold them up.
    processTake(m_takeNumber);
    prepareDelivery(m_takeNumber);
    restoreMedia();
    if (m_services.store->settings().playSounds)
        play(SoundCues::Cue::stop);
}

// Stops a take in recording or processing and does nothing in other phases, so a cancel key
// pressed at rest shows no message.
void LiveDictationController::cancel(bool silently)
{
    const Phase::Kind phase = m_phase.kind;
    if (phase != Phase::Kind::recording && phase != Phase::Kind::processing)
        return;
    cancelTimer(m_maxLengthTimer);
    // A new number drops whatever the cancelled take still waits for.
    ++m_takeNumber;
    m_prepared.reset();
    m_starting = false;
    m_services.transcriber->cancel();
    // A selection still being read belongs to the cancelled take, so its answer is made out of
    // date as well.
    ++m_selectionRead;
    restoreMedia();
    setLiveText(QString());
    setPhase(Phase::idle());
    setHandsFree(false);
    if (!silently)
        showMessage(QStringLiteral("Cancelled"), false);
}

// Ends the take with a message. Idle has to be set before showMessage, which refuses to show
// anything during a recording.
void LiveDictationController::fail(const QString& message, SoundCues::Cue cue)
{
    m_prepared.reset();
    play(cue);
    m_services.transcriber->cancel();
    restoreMedia();
    setLiveText(QString());
    setHandsFree(false);
    setPhase(Phase::idle());
    showMessage(message, cue == SoundCues::Cue::error);
}

// Shows a text as a phase of its own and returns to idle after its reading time. A recording is
// not interrupted, so a message arriving during one is lost.
void LiveDictationController::showMessage(const QString& text, bool isProblem)
{
    cancelTimer(m_messageTimer);
    if (m_phase.kind == Phase::Kind::recording)
        return;
    // The problem flag is set before the phase, so whoever reacts to the phase change reads the
    // right kind of message.
    if (m_messageIsProblem != isProblem) {
        m_messageIsProblem = isProblem;
        Q_EMIT messageIsProblemChanged();
    }
    setPhase(Phase::message(text));
    m_messageTimer = m_services.clock->after(readingTime(text), [this] {
        m_messageTimer.reset();
        // Checked again so that the timer does not push a later phase back to idle.
        if (m_phase.kind == Phase::Kind::message)
            setPhase(Phase::idle());
    });
}

// Counts on through processing from the start of the recording, and is 0 in the other phases.
double LiveDictationController::takeSeconds() const
{
    const bool taking = m_phase.kind == Phase::Kind::recording || m_phase.kind == Phase::Kind::processing;
    return taking ? std::max(0.0, m_services.clock->now() - m_startedAt) : 0;
}

std::optional<QString> LiveDictationController::targetAppName() const
{
    if (!m_targetApp || m_targetApp->name.isEmpty())
        return std::nullopt;
    return m_targetApp->name;
}

double LiveDictationController::readingTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(u' '))
        return 1.2;
    QFont font = brandFont(14, FontWeight::Medium);
    const TextMeasure::Wrapped wrapped = TextMeasure::wrapped(trimmed, font, 378);
    return wrapped.lines > 1 ? 4.0 : 2.4;
}

void LiveDictationController::pasteLast()
{
    if (!m_lastResult) {
        showMessage(QStringLiteral("Nothing to paste yet. Dictate something first."), false);
        return;
    }
    pasteAgain(*m_lastResult);
}

// The text is taken by value, so the coroutine keeps its own even if the last result changes
// during the wait. Success shows nothing, and a failure picks its message by whether the clipboard
// is restored.
QCoro::Task<> LiveDictationController::pasteAgain(QString text)
{
    if (!hookFilled(bool(m_services.paster), "dictation: live dictation controller", "paster"))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const bool restore = m_services.store->settings().restoreClipboard;
    const bool pasted = co_await m_services.paster->paste(text, restore, nullptr);
    if (*alive && !pasted)
        showMessage(restore ? tryAgainMessage() : notInsertedMessage(), true);
}

void LiveDictationController::noteLearned(const QString& word)
{
    showMessage(QStringLiteral("Added “") + word + QStringLiteral("” to your dictionary."), false);
}

void LiveDictationController::noteLevel(float level)
{
    if (m_phase.kind != Phase::Kind::recording)
        return;
    // The peak covers the whole take, while the next value starts again after each publish.
    m_peakLevel = std::max(m_peakLevel, level);
    // Keeps the loudest level between two publishes, so a short peak is not lost: 0.2, 0.7 and 0.1
    // within one interval add one value of 0.7.
    m_levelSinceLastPublish = std::max(m_levelSinceLastPublish, level);
    const double now = m_services.clock->now();
    if (now - m_levelPublishedAt < levelInterval)
        return;
    m_levelPublishedAt = now;
    // One level out and one in keeps the list at its fixed length, with the newest at the end.
    m_levels.removeFirst();
    m_levels.append(m_levelSinceLastPublish);
    m_levelSinceLastPublish = 0;
    Q_EMIT levelsChanged();
}

} // namespace vimsel
