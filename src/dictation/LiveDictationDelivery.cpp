// The processing of a finished take and the delivery of its text.
#include "dictation/LiveDictationController.h"

#include "cloud/CloudService.h"
#include "dictation/BasicTidy.h"
#include "dictation/Cleaner.h"
#include "dictation/SnippetMarking.h"
#include "dictation/TextInserter.h"
#include "dictation/api/TextPaster.h"
#include "kit/Graphemes.h"
#include "kit/OffMainThread.h"
#include "kit/SignalWait.h"
#include "kit/TimeLimit.h"
#include "speech/DescribedError.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace vimsel {

namespace {

// Seconds for which inserted() stays true after a successful delivery, before the timer in
// deliver() clears it.
constexpr double insertedSeconds = 0.8;
constexpr float cloudPeakLevel = 0.2f;

// English name of a language code for the clean-up engines. The territory is added only when the
// code itself carries one, since QLocale fills in a likely territory even for a bare language:
// "de" gives "German", while "pt_BR" gives "Portuguese (Brazil)".
QString languageName(const QString& code)
{
    const QLocale locale(code);
    // QLocale falls back to the C locale for a code it doesn't know; the raw code then says more
    // than the name "C" would.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return code;
    QString name = QLocale::languageToString(locale.language());
    if (code.contains(u'-') || code.contains(u'_'))
        name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + u')';
    return name;
}

} // namespace

QCoro::Task<CleanupContext> LiveDictationController::cleanupContext() const
{
    const Settings& settings = m_services.store->settings();
    // The app remembered for the take wins. The frontmost one stands in when none was remembered,
    // and with neither the context keeps an empty app id and the name "the current app".
    std::optional<App> app = m_targetApp;
    if (!app && hookFilled(bool(m_services.apps), "dictation: live dictation delivery", "apps"))
        app = m_services.apps->frontmost();
    CleanupContext context;
    context.style = m_services.store->appStyle(app ? std::optional(app->appID) : std::nullopt);
    context.appName = app && !app->name.isEmpty() ? app->name : QStringLiteral("the current app");
    context.bundleID = app ? app->appID : QString();
    context.vocabulary = settings.vocabulary;
    // The same engine and canUseAI() test that processTake makes before asking the cloud, because
    // each recogniser has its own language setting. Keep the two in step, or the clean-up is told
    // a different language from the one that was transcribed.
    const bool cloud = settings.transcriptionEngine == TranscriptionEngine::cloudWhisper && m_services.cloud
                       && m_services.cloud->canUseAI();
    if (cloud)
        context.languageName = settings.whisperLanguage.isEmpty() ? QStringLiteral("whatever language the speaker used")
                                                                  : languageName(settings.whisperLanguage);
    else
        context.languageName = languageName(settings.localeID);
    QStringList parts;
    if (const std::optional<CustomMode> mode = settings.customMode(app ? std::optional(app->appID) : std::nullopt))
        parts.append(mode->instructions);
    if (hookFilled(bool(m_services.skillGuidance), "dictation: live dictation delivery", "skill guidance")) {
        // The wait may outlast the take or the controller. From here on only locals in the
        // coroutine's frame are used, and the caller has to check afterwards whether its take
        // still stands.
        const QString guidance = co_await m_services.skillGuidance(context.bundleID);
        if (!guidance.isEmpty())
            parts.append(guidance);
    }
    const QString instructions = parts.join(u'\n');
    // Custom instructions stay unset when neither the app's mode nor the skills supplied text.
    // With both, the mode's instructions come first and the guidance follows on a new line.
    if (!instructions.isEmpty())
        context.customInstructions = instructions;
    co_return context;
}

// Takes a finished recording through recogniser, optional cloud transcript, and command or
// clean-up, and ends in deliver() or fail(). Each wait can see the take cancelled, so each is
// followed by a check before anything of the controller is touched again.
QCoro::Task<> LiveDictationController::processTake(int take)
{
    // This copy keeps the flag readable after the controller is gone. In the checks below it is
    // tested before isCurrent(), which is a member call and needs a living controller.
    const std::shared_ptr<bool> alive = m_alive;
    // A copy rather than a reference, so that settings changed during the waits don't alter the
    // rules halfway through this function.
    const Settings settings = m_services.store->settings();
    const CleanupContext context = co_await cleanupContext();
    if (!*alive || !isCurrent(take))
        co_return;

    // Runs inside the time limit, so waiting for a slow recogniser start uses up the same seconds
    // as finishing it. A key released very early gets here while the start is still under way;
    // finish() has to wait until that has settled.
    auto work = [this, alive, take]() -> QCoro::Task<SpeechCapture::Result> {
        if (m_starting)
            co_await waitForSignal(this, &LiveDictationController::startSettled);
        // The exception merely ends the race. Its text isn't shown, because the check after the
        // race returns first for a take that is no longer current.
        if (!*alive || !isCurrent(take))
            throw DescribedError(QStringLiteral("The take was cancelled."));
        // A failed start has no result to wait for; its error travels as an exception and becomes
        // the message shown by fail().
        if (m_startError)
            throw DescribedError(*m_startError);
        co_return co_await m_services.transcriber->finish();
    };
    // On timeout the recogniser is cancelled and the start no longer counts as pending. The guard
    // keeps a late timeout from cancelling the recording of a newer take.
    std::function<void()> onTimeout = [this, alive, take] {
        if (*alive && isCurrent(take)) {
            m_starting = false;
            m_services.transcriber->cancel();
        }
    };
    // The race leaves one of three outcomes: a result, a timeout or a failure text. The handlers
    // just record it, and it is acted on after the check that the take still stands, so a
    // cancelled take brings up no message.
    std::optional<SpeechCapture::Result> heard;
    bool timedOut = false;
    QString failure;
    try {
        SpeechCapture::Result result = co_await raceTimeout(m_services.recognizerLimit, onTimeout, work);
        heard = std::move(result);
    } catch (const TimeoutError&) {
        timedOut = true;
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!*alive || !isCurrent(take))
        co_return;
    if (timedOut) {
        diagnosticLog(QStringLiteral("dictation: the recognizer didn't finish in time"));
        // A timeout is noted as a silent take and gets the cue for nothing heard, unlike a
        // recogniser error, which shows its own text with the error cue.
        if (hookFilled(bool(m_services.noteSilentTake), "dictation: live dictation delivery", "note silent take"))
            m_services.noteSilentTake();
        fail(QStringLiteral("I couldn't hear that clearly. Try again."), SoundCues::Cue::nothingHeard);
        co_return;
    }
    if (!heard) {
        diagnosticLog(QStringLiteral("processing failed: ") + failure);
        fail(failure, SoundCues::Cue::error);
        co_return;
    }
    QString transcript = heard->text;
    diagnosticLog(QString::asprintf("transcribed %.1fs of audio -> %d characters (peak %.2f)", heard->seconds,
                                    int(Graphemes::count(transcript)), double(m_peakLevel)));

    // The cloud transcribes the same audio a second time, once the on-device transcript is at
    // hand. That transcript stays in use if the cloud fails or answers with nothing.
    if (settings.transcriptionEngine == TranscriptionEngine::cloudWhisper && m_services.cloud
        && m_services.cloud->canUseAI() && heard->audio && m_peakLevel > cloudPeakLevel) {
        QStringList terms;
        for (const VocabEntry& entry : settings.vocabulary)
            terms.append(entry.term);
        // The user's vocabulary goes along as a prompt, its terms joined by commas.
        const QString prompt = terms.join(QStringLiteral(", "));
        const QByteArray audio = *heard->audio;
        const CloudResult<QString> cloudText =
            co_await m_services.cloud->transcribe(audio, settings.whisperLanguage, prompt);
        if (!*alive || !isCurrent(take))
            co_return;
        if (cloudText) {
            if (!cloudText.value().isEmpty())
                transcript = cloudText.value();
            diagnosticLog(QStringLiteral("cloud transcription -> %1 characters").arg(Graphemes::count(cloudText.value())));
        } else {
            diagnosticLog(QStringLiteral("cloud transcription failed, using the on-device transcript: ")
                          + cloudText.error().description());
        }
    }

    // Tested after the cloud had its turn, so words found there rescue a take in which the
    // on-device recogniser heard nothing.
    if (transcript.isEmpty()) {
        if (hookFilled(bool(m_services.noteSilentTake), "dictation: live dictation delivery", "note silent take"))
            m_services.noteSilentTake();
        fail(QStringLiteral("No speech detected"), SoundCues::Cue::nothingHeard);
        co_return;
    }
    if (hookFilled(bool(m_services.clearSilentTakes), "dictation: live dictation delivery", "clear silent takes"))
        m_services.clearSilentTakes();

    // A command needs the selected text, which is read separately and may arrive later than the
    // transcript.
    if (m_mode == DictationMode::command) {
        const int read = m_selectionRead;
        // The loop tests the state again after each signal, and also ends when a newer read has
        // replaced the one waited for. The signal alone doesn't say which read has settled.
        while (!m_selection && read == m_selectionRead) {
            co_await waitForSignal(this, &LiveDictationController::selectionSettled);
            if (!*alive)
                co_return;
        }
        if (!isCurrent(take))
            co_return;
        // The outer optional tells whether the read has finished, the inner one whether it found
        // text. Both empty cases reach the cleaner as no selection.
        const std::optional<QString> selection = m_selection ? *m_selection : std::nullopt;
        const Cleaner::CommandResult result =
            co_await m_services.cleaner->command(transcript, selection, context, settings.commandEngine);
        if (!*alive || !isCurrent(take))
            co_return;
        // The cleaner answers with either an error text or a CleanupAnswer.
        if (const auto* error = std::get_if<QString>(&result)) {
            diagnosticLog(QStringLiteral("processing failed: ") + *error);
            fail(*error, SoundCues::Cue::error);
            co_return;
        }
        const CleanupAnswer& answer = std::get<CleanupAnswer>(result);
        // For a command, raw holds the selected text and instruction the spoken words. A dictation
        // has its transcript in raw and no instruction.
        Delivery delivery{answer.text, selection.value_or(QString()), answer.engine, transcript, true, heard->seconds};
        co_await deliver(delivery, take);
        co_return;
    }

    std::optional<Delivery> delivery = co_await dictationText(transcript, heard->seconds, context, take);
    if (!delivery || !*alive || !isCurrent(take))
        co_return;
    co_await deliver(*delivery, take);
}

// Picks the dictation's text by the first rule that fits: word for word, snippets alone, the
// cleaner's answer, the basic tidy, and last the plain transcript. None is returned when the take
// ended during the clean-up. The raw text is the full transcript in each case.
QCoro::Task<std::optional<LiveDictationController::Delivery>>
LiveDictationController::dictationText(QString transcript, double seconds, CleanupContext context, int take)
{
    const std::shared_ptr<bool> alive = m_alive;
    const Settings settings = m_services.store->settings();
    const auto asSaid = [&](const QString& text, CleanupEngineKind engine) {
        return Delivery{text, transcript, engine, std::nullopt, false, seconds};
    };

    // Spoken at the start, this asks for the words unchanged. In "Verbatim, see you at 5" the
    // match covers 10 characters, comma and blank included, so "see you at 5" remains.
    static const QRegularExpression prefix(QStringLiteral("^\\s*(word for word|verbatim)[,.:]?\\s*"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::UseUnicodePropertiesOption);
    std::optional<QString> rest;
    if (const QRegularExpressionMatch match = prefix.match(transcript); match.hasMatch())
        rest = transcript.mid(match.capturedEnd());
    else if (m_services.wordForWord && m_services.wordForWord())
        rest = transcript;
    // Word-for-word text skips both snippets and clean-up. If nothing follows the spoken prefix,
    // as in "verbatim.", the whole transcript goes on through the normal steps instead.
    if (rest && !rest->isEmpty())
        co_return asSaid(*rest, CleanupEngineKind::basic);

    // The clean-up sees markers in place of the snippets, and expanded() puts the expansions in
    // afterwards, so an engine can't reword them.
    const SnippetMarking marking = SnippetMarking::mark(transcript, settings.snippets);
    // With nothing but markers left there is nothing to clean up, so the engine isn't asked.
    if (!marking.expansions.isEmpty() && onlySnippetMarkers(marking.text))
        co_return asSaid(marking.expanded(SnippetMarking::trimmedToMarkers(marking.text)), CleanupEngineKind::basic);

    const CleanupAnswer answer = co_await m_services.cleaner->clean(marking.text, context, settings.cleanupEngine);
    if (!*alive || !isCurrent(take))
        co_return std::nullopt;
    // An answer that dropped a marker would lose a snippet, so it is discarded however good the
    // rest is. The basic tidy then works from the marked text, not from that answer.
    if (marking.keepsEveryMarker(answer.text))
        co_return asSaid(marking.expanded(answer.text), answer.engine);
    const QString tidied = basicTidy(marking.text, context.style, context.vocabulary);
    if (marking.keepsEveryMarker(tidied))
        co_return asSaid(marking.expanded(tidied), CleanupEngineKind::basic);
    // The last resort inserts the transcript as heard, with its snippets unexpanded.
    co_return asSaid(transcript, CleanupEngineKind::basic);
}

// Stricter than isCurrent(): the take must also still be in the processing phase.
// prepareDelivery() needs this because preparedDelivery() hands out whatever m_prepared holds
// without asking which take it was made for.
bool LiveDictationController::isBeingProcessed(int take) const
{
    return isCurrent(take) && m_phase.kind == Phase::Kind::processing;
}

QCoro::Task<> LiveDictationController::prepareDelivery(int take)
{
    const std::shared_ptr<bool> alive = m_alive;
    const Settings settings = m_services.store->settings();
    Prepared prepared;
    // The field is asked off the main thread while the clipboard is copied here.
    QCoro::Task<std::shared_ptr<platform::TextField>> looking = deliveryField(take);
    if (hookFilled(bool(m_services.paster), "dictation: live dictation delivery", "paster"))
        prepared.paste = m_services.paster->prepare(settings.restoreClipboard);
    // A QCoro task starts running when it is called, so the look-up has been under way since
    // before the clipboard work; this line just collects its result.
    prepared.field = co_await std::move(looking);
    if (!*alive || !isBeingProcessed(take))
        co_return;
    // A command's result never gets a blank, nor does a password field.
    const std::shared_ptr<platform::TextField> field = prepared.field;
    if (m_mode == DictationMode::dictation && settings.smartSpacing && field && !field->isSecret()) {
        // The lambda holds its own reference to the field, which keeps it alive on the other
        // thread even if the take ends meanwhile.
        std::function<bool()> ask = [field] { return TextInserter::needsLeadingSpace(*field); };
        prepared.leadingSpace = co_await offMainThread<bool>(std::move(ask));
        if (!*alive || !isBeingProcessed(take))
            co_return;
    }
    // Stored before the signal goes out, since the waiting preparedDelivery() looks at m_prepared
    // when it wakes.
    m_prepared = std::move(prepared);
    Q_EMIT deliveryPrepared();
}

// Works whichever side is first: a delivery that is ready is returned at once, otherwise the loop
// waits for the signal.
QCoro::Task<std::optional<LiveDictationController::Prepared>> LiveDictationController::preparedDelivery(int take)
{
    const std::shared_ptr<bool> alive = m_alive;
    while (!m_prepared) {
        co_await waitForSignal(this, &LiveDictationController::deliveryPrepared);
        if (!*alive || !isCurrent(take))
            co_return std::nullopt;
    }
    // Moved out and cleared, so one prepared paste is used for one delivery.
    co_return std::exchange(m_prepared, std::nullopt);
}

// Brings the target to the front, inserts the text by one of three ways, records it, and returns
// the phase to idle with a message if the insertion failed.
QCoro::Task<> LiveDictationController::deliver(Delivery delivery, int take)
{
    const std::shared_ptr<bool> alive = m_alive;
    const Settings settings = m_services.store->settings();
    QString text = delivery.text;
    const std::optional<Prepared> prepared = co_await preparedDelivery(take);
    if (!prepared || !*alive || !isCurrent(take))
        co_return;
    const std::shared_ptr<platform::TextField> field = prepared->field;
    // What goes into a password field is kept neither in history nor for
    // pasting again.
    const bool secret = field && field->isSecret();
    // The blank goes only into the inserted copy. With "Hello" after a word, " Hello" is inserted,
    // while history, the last result and the learner get "Hello".
    if (!delivery.command && prepared->leadingSpace)
        text = u' ' + text;

    const std::optional<App> target = m_targetApp;
    bool inFront = true;
    if (target && hookFilled(bool(m_services.apps), "dictation: live dictation delivery", "apps")) {
        const std::optional<App> front = m_services.apps->frontmost();
        // Windows are compared, not apps, so another window of the same app in front also leads to
        // an activation.
        if (!front || front->window != target->window) {
            inFront = co_await m_services.apps->activate(*target, m_services.activationLimit);
            if (!*alive || !isCurrent(take))
                co_return;
        }
    }

    bool inserted = false;
    bool copied = false;
    // This program is recognised by process id or by app id; its own windows take the text
    // directly instead of through a paste.
    const bool ownWindow = target && (target->pid == QCoreApplication::applicationPid()
                                      || (!m_services.ownAppID.isEmpty() && target->appID == m_services.ownAppID));
    if (ownWindow && inFront) {
        // With no field to take the text, the signal hands it to the window. Both ways count as
        // inserted, so no failure message follows.
        if (!m_services.insertIntoOwnWindow || !m_services.insertIntoOwnWindow(text))
            Q_EMIT dictatedIntoOwnWindow(text);
        inserted = true;
    } else if (inFront && hookFilled(bool(m_services.paster), "dictation: live dictation delivery", "paster")) {
        // Reached only with the target in front, or with no target known; otherwise the paste
        // could land in a different app, and the clipboard branch below is taken instead.
        inserted = co_await m_services.paster->paste(text, settings.restoreClipboard, prepared->paste);
        if (!*alive || !isCurrent(take))
            co_return;
    } else if (hookFilled(bool(m_services.copyToClipboard),
                          "dictation: live dictation delivery", "copy to clipboard")) {
        m_services.copyToClipboard(text);
        copied = true;
    }

    diagnosticLog((inserted ? QStringLiteral("inserted ") : QStringLiteral("not inserted "))
                  + QString::number(Graphemes::count(text)) + QStringLiteral(" characters via ")
                  + rawValue(delivery.engine) + QStringLiteral(" into ")
                  + (target && !target->appID.isEmpty() ? target->appID : QStringLiteral("?")));

    // Recorded even when the insertion failed, so that the text can be pasted again.
    if (!secret) {
        m_lastResult = delivery.text;
        m_lastEngine = delivery.engine;
        Q_EMIT lastResultChanged();
        addHistory(delivery, target);
    }
    if (inserted && !delivery.command && field && !secret
        && hookFilled(bool(m_services.learn), "dictation: live dictation delivery", "learn"))
        m_services.learn(field, delivery.text);

    setLiveText(QString());
    // A timer left from the previous take would clear this take's flag too soon: with deliveries
    // 0.5 s apart, after 0.3 s instead of 0.8 s.
    cancelTimer(m_insertedTimer);
    if (inserted) {
        setInserted(true);
        m_insertedTimer = m_services.clock->after(insertedSeconds, [this] {
            m_insertedTimer.reset();
            setInserted(false);
        });
    }
    setPhase(Phase::idle());
    if (inserted)
        co_return;
    // The text is on the clipboard if it was copied there or if the paste doesn't restore the old
    // contents. Otherwise the message offers another try, except for a password field, whose text
    // wasn't kept for one.
    if (copied || !settings.restoreClipboard)
        showMessage(notInsertedMessage(), true);
    else
        showMessage(secret ? QStringLiteral("Couldn't paste here.") : tryAgainMessage(), true);
}

// Writes the entry without asking about password fields; deliver() calls it only for text that may
// be kept.
void LiveDictationController::addHistory(const Delivery& delivery, const std::optional<App>& target)
{
    HistoryEntry entry;
    entry.date = QDateTime::currentDateTimeUtc();
    entry.mode = delivery.command ? DictationMode::command : DictationMode::dictation;
    entry.appName = target && !target->name.isEmpty() ? target->name : QStringLiteral("Unknown");
    entry.bundleID = target ? target->appID : QString();
    entry.raw = delivery.raw;
    entry.text = delivery.text;
    entry.engine = delivery.engine;
    entry.audioSeconds = delivery.seconds;
    entry.instruction = delivery.instruction;
    m_services.store->addHistory(entry);
}

QCoro::Task<std::shared_ptr<platform::TextField>> LiveDictationController::deliveryField(int take)
{
    const std::shared_ptr<bool> alive = m_alive;
    // An empty outer optional means the look-up from the start of the take is still running. A
    // null pointer inside it means that it finished without finding a text field.
    while (!m_field) {
        co_await waitForSignal(this, &LiveDictationController::fieldSettled);
        if (!*alive || !isCurrent(take))
            co_return std::shared_ptr<platform::TextField>();
    }
    const std::shared_ptr<platform::TextField> field = *m_field;
    // No field at the start means none at the end: the focus isn't looked up again.
    if (!field)
        co_return std::shared_ptr<platform::TextField>();
    std::function<bool()> ask = [field] { return field->hasFocus(); };
    const bool focused = co_await offMainThread<bool>(std::move(ask));
    // A field that kept the focus is returned as it is. If it lost the focus while the take is
    // current, the field focused now is looked up; a take that ended, or a missing look-up, gives
    // none.
    if (!*alive || !isCurrent(take) || focused
        || !hookFilled(bool(m_services.focusedField), "dictation: live dictation delivery", "focused field"))
        co_return focused ? field : std::shared_ptr<platform::TextField>();
    co_return co_await m_services.focusedField();
}

} // namespace vimsel
