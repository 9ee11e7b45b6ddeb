/*
 * Turns microphone audio into events about utterances. start() picks a recogniser backend, opens
 * the microphone and taps it; tapped buffers are copied and posted to the main thread, where
 * handle() reports levels, feeds the active recogniser or the pre-roll and follows the segmenter's
 * starts and ends. Recognisers may finish in any order, and deliverCompleted() restores the
 * sequence. stop() raises m_generation; suspended starts, queued buffers and late completions
 * compare their own number with it and give up when it differs.
 */
#include "speech/ConversationListener.h"

#include "cloud/CloudTranscriber.h"
#include "kit/OutsideText.h"
#include "platform/AudioDeviceService.h"
#include "platform/SpeechRecognitionService.h"
#include "platform/SpeechRecognizer.h"
#include "speech/AnalyzerUtteranceRecognizer.h"
#include "speech/AudioDevice.h"
#include "speech/AudioLevel.h"
#include "speech/CloudUtteranceRecognizer.h"
#include "speech/InputWatchToken.h"
#include "speech/ListenerFailure.h"
#include "speech/MainThread.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/SpeechUtteranceRecognizer.h"
#include "speech/TranscriberError.h"
#include "store/DiagnosticLog.h"

#include <QMediaDevices>
#include <QThread>

#include <cmath>

namespace vimsel {

namespace {

// Seconds of audio between level events, so about 20 a second with short buffers.
constexpr double levelInterval = 0.05;
// An RMS of a millionth is -120 dB, the same floor levelForRms() uses.
constexpr double digitalSilenceFloor = 0.000001;
constexpr double digitalSilenceReport = 8.0;
// Seconds of audio kept from before the segmenter reports a start, so that the recogniser also
// hears how the first word begins.
constexpr double preRollLimit = 0.6;

std::optional<QAudioDevice> qtInput(const QString& id)
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice& device : inputs) {
        if (QString::fromUtf8(device.id()) == id)
            return device;
    }
    return std::nullopt;
}

} // namespace

// The echo canceller loaded for one start; unloaded when listening ends.
struct ConversationListener::EchoState {
    // The canceller is stored on the microphone thread but read and released elsewhere.
    std::mutex lock;
    std::optional<platform::AudioDeviceService::EchoCanceller> canceller;

    // The configure step shares this state. If it loads a canceller after start() has given up,
    // the module is still unloaded when the last holder lets go.
    ~EchoState() { release(); }
    void release()
    {
        std::optional<platform::AudioDeviceService::EchoCanceller> loaded;
        {
            std::lock_guard guard(lock);
            // Swapping empties the member under the lock, so repeated calls unload a module only
            // once, and the service is called without the lock held.
            loaded.swap(canceller);
        }
        if (loaded && AudioDevice::service())
            AudioDevice::service()->unloadModule(loaded->module);
    }
};

ConversationListener::ConversationListener(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ConversationListener::~ConversationListener()
{
    stop();
}

QString ConversationListener::microphoneSuggestion()
{
    if (const auto builtIn = firstBuiltInInputName())
        return QStringLiteral("Switch to ") + *builtIn + QLatin1Char('.');
    return QStringLiteral("Choose another microphone in Vimsel Settings.");
}

QString ConversationListener::missingMicrophoneMessage(const QString& uid)
{
    QString first = QStringLiteral("The selected microphone is no longer available.");
    for (const InputDeviceEntry& entry : listInputDevices()) {
        if (entry.uid == uid) {
            first = OutsideText::isolated(entry.name) + QStringLiteral(" is no longer available.");
            break;
        }
    }
    return first + QLatin1Char(' ') + microphoneSuggestion();
}

QString ConversationListener::handsFreeMessage(const std::exception& error)
{
    // A ListenerFailure already carries a sentence meant for the user; other errors get an
    // introduction.
    if (const auto* failure = dynamic_cast<const ListenerFailure*>(&error))
        return failure->message();
    return QStringLiteral("Vimsel couldn't start hands-free listening: ") + errorDescription(error);
}

QString ConversationListener::echoReferenceSink() const
{
    // m_echo is set at the end of a successful start, so the result is empty until then, and also
    // when no canceller was loaded.
    if (!m_echo)
        return {};
    std::lock_guard guard(m_echo->lock);
    return m_echo->canceller ? m_echo->canceller->sink : QString();
}

void ConversationListener::emitEvent(const Event& event)
{
    if (onEvent)
        onEvent(event);
}

void ConversationListener::releaseEcho()
{
    if (m_echo) {
        m_echo->release();
        m_echo.reset();
    }
}

void ConversationListener::stop()
{
    // Raised before anything is torn down, so whatever the steps below set off already counts as
    // outdated.
    ++m_generation;
    if (m_mic)
        m_mic->engine->removeTapAndStop();
    m_mic.reset();
    m_backend.reset();
    m_inputWatch.reset();
    // Comes after the engine has stopped, since the microphone may be reading from the canceller's
    // own source.
    releaseEcho();
    m_selectedDeviceUID.clear();
    assistantSpeaking = false;
    if (m_activeRecognizer)
        m_activeRecognizer->cancel();
    m_activeRecognizer.reset();
    for (auto& [sequence, recognizer] : m_finishingRecognizers)
        recognizer->cancel();
    m_finishingRecognizers.clear();
    m_completedUtterances.clear();
    m_segmenter.reset();
    m_preRoll.clear();
    m_preRollDuration = 0;
    m_levelElapsed = 0;
    m_digitalSilenceDuration = 0;
    m_reportedDigitalSilence = false;
    // Both counters restart together. If only one did, deliverCompleted() would wait for a number
    // that does not come.
    m_nextSequence = 0;
    m_nextSequenceToDeliver = 0;
}

QCoro::Task<ConversationListener::Backend> ConversationListener::resolveBackend(QString language,
                                                                               std::optional<QString> cloudLanguage)
{
    // The cloud path returns before the speech service is touched, so it neither needs that
    // service nor asks for its authorization.
    if (cloudLanguage)
        co_return Backend{Backend::Kind::Cloud, nullptr, false, {}, *cloudLanguage};
    platform::SpeechRecognitionService* service = m_services.speech;
    if (!service)
        throw ListenerFailure(onDeviceModelMissingMessage(language));
    QCoro::Task<bool> asking = authorizeRecognizer(*service);
    const bool authorized = co_await std::move(asking);
    if (!authorized)
        throw ListenerFailure(
            QStringLiteral("Allow Speech Recognition and Microphone access in your desktop's Privacy settings to use hands-free mode."));
    // A recogniser that works on the device for the requested language wins; the analyzer is tried
    // after it and may use a different locale for that language.
    if (auto recognizer = service->recognizer(language); recognizer && recognizer->supportsOnDeviceRecognition())
        co_return Backend{Backend::Kind::Speech, recognizer, true, {}, language};
    if (service->offersAnalyzer()) {
        const QString locale = service->analyzerLocale(language);
        if (locale.isEmpty())
            throw ListenerFailure(QStringLiteral("On-device speech recognition does not support ") + language
                                  + QLatin1Char('.'));
        auto recognizer = service->recognizer(locale);
        // The analyzer's input format is built from this rate, so a rate of 0 or less cannot be
        // used.
        if (!recognizer || recognizer->sampleRate() <= 0)
            throw ListenerFailure(QStringLiteral("On-device speech recognition is not available for ") + language
                                  + QLatin1Char('.'));
        co_return Backend{Backend::Kind::Analyzer, recognizer, true,
                          AudioFormat::standardMono(recognizer->sampleRate()), locale};
    }
    throw ListenerFailure(onDeviceModelMissingMessage(language));
}

QCoro::Task<void> ConversationListener::start(QString language, QString deviceUID,
                                              std::optional<QString> cloudLanguage)
{
    // Also makes an earlier start that is still waiting give up. The generation must be read after
    // this call, because stop() changes it.
    stop();
    const int generation = m_generation;
    QPointer<ConversationListener> self(this);
    // False once the listener is destroyed or stop() has run, directly or through another start().
    // It is asked again after each wait.
    auto current = [&self, generation] { return self && self->m_generation == generation; };
    auto echo = std::make_shared<EchoState>();
    const bool echoCancelling = m_services.echoCancelling;
    try {
        QCoro::Task<Backend> resolving = resolveBackend(language, cloudLanguage);
        Backend backend = co_await std::move(resolving);
        if (!current())
            co_return;

        // Runs on the microphone thread inside the open.
        MicrophoneEngine::Configure prepare = [deviceUID, echo, echoCancelling](MicrophoneInput& input) {
            QString source = deviceUID;
            // An empty uid means no particular microphone. A chosen one that is gone fails here,
            // before a canceller is loaded for it.
            if (!deviceUID.isEmpty() && !AudioDevice::lookup(deviceUID))
                throw ListenerFailure(missingMicrophoneMessage(deviceUID));
            platform::AudioDeviceService* service = AudioDevice::service();
            if (echoCancelling && service) {
                if (auto canceller = service->loadEchoCanceller(deviceUID, {})) {
                    // With a canceller the microphone is opened on the filter's source, not on the
                    // device itself.
                    source = canceller->source;
                    std::lock_guard guard(echo->lock);
                    // Stored before the wait for the device below, so the canceller can be
                    // released even if that wait fails.
                    echo->canceller = canceller;
                } else {
                    diagnosticLog(QStringLiteral("hands-free: no echo canceller; listening without one"));
                }
            }
            // Neither a chosen device nor a canceller: the input is left as it came.
            if (source.isEmpty())
                return;
            // A new filter source reaches the device list a moment later.
            for (int attempt = 0; attempt < 20; ++attempt) {
                if (const auto device = qtInput(source)) {
                    input.setDevice(*device);
                    return;
                }
                // Twenty waits of 50 ms give the device about a second to appear. They block the
                // microphone thread, not the main thread.
                QThread::msleep(50);
            }
            throw ListenerFailure(QStringLiteral("Vimsel couldn't switch to the selected microphone. ")
                                  + microphoneSuggestion());
        };
        QCoro::Task<MicrophoneEngine::Opened> opening = MicrophoneEngine::open(std::move(prepare), 4.0);
        MicrophoneEngine::Opened opened = co_await std::move(opening);
        if (!current()) {
            // m_echo is not set yet, so the stop() that ended this start could not reach the
            // canceller.
            echo->release();
            co_return;
        }

        // Only the copy is made here, because the posted call runs after the buffer's callback has
        // returned. The listener's own state is touched on the main thread alone.
        MicrophoneInput::TapBlock tap = [self, generation](const AudioBuffer& buffer) {
            auto chunk = CapturedAudio::make(buffer);
            if (!chunk)
                return;
            postToMainThread([self, generation, chunk] {
                if (self)
                    self->handle(chunk, generation);
            });
        };
        QCoro::Task<void> starting = MicrophoneEngine::start(opened, 1024, std::move(tap));
        co_await std::move(starting);
        if (!current()) {
            // The engine is running by now but m_mic does not know it, so stop() could not have
            // stopped it.
            opened.engine->removeTapAndStop();
            echo->release();
            co_return;
        }
        // There is no wait between the last check and these assignments, so stop() cannot come in
        // between. Buffers that arrive before m_mic is set are ignored by handle().
        m_backend = backend;
        m_mic = opened;
        m_selectedDeviceUID = deviceUID;
        m_echo = echo;
        m_inputWatch = std::make_unique<InputWatchToken>([self] {
            if (self)
                self->checkSelectedDevice();
        });
        m_inputWatch->registerProperty(InputWatchToken::Watched::Devices);
        m_inputWatch->registerProperty(InputWatchToken::Watched::DefaultInput);
    } catch (const CancellationError&) {
        echo->release();
    } catch (const TranscriberError& error) {
        echo->release();
        if (current()) {
            const QString message = error.kind() == TranscriberError::Kind::NoMicrophone
                ? QStringLiteral("No working microphone input is available. ") + microphoneSuggestion()
                : handsFreeMessage(error);
            // Stopping comes before the event: a handler that calls start() at once would
            // otherwise have its new start stopped here.
            stop();
            emitEvent(Event::failed(message));
        }
    } catch (const std::exception& error) {
        echo->release();
        if (current()) {
            const QString message = handsFreeMessage(error);
            stop();
            emitEvent(Event::failed(message));
        }
    }
}

// A factory in the services takes precedence over the resolved backend. Failures are thrown, and
// handle() turns them into a failed event.
std::unique_ptr<UtteranceRecognizer> ConversationListener::makeRecognizer()
{
    const AudioFormat input = m_mic ? m_mic->format : AudioFormat::standardMono(48000);
    if (m_services.recognizerFactory)
        return m_services.recognizerFactory(input);
    if (!m_backend)
        throw ListenerFailure(QStringLiteral("On-device speech recognition is not ready."));
    switch (m_backend->kind) {
    case Backend::Kind::Speech:
        return std::make_unique<SpeechUtteranceRecognizer>(m_backend->recognizer, m_backend->onDevice);
    case Backend::Kind::Analyzer:
        return std::make_unique<AnalyzerUtteranceRecognizer>(m_backend->recognizer, input, m_backend->analyzerFormat);
    case Backend::Kind::Cloud:
        if (!hookFilled(bool(m_services.cloud), "speech: conversation listener", "cloud"))
            throw ListenerFailure(QStringLiteral("On-device speech recognition is not ready."));
        return std::make_unique<CloudUtteranceRecognizer>(*m_services.cloud, input, m_backend->language);
    }
    return nullptr;
}

void ConversationListener::appendPreRoll(const std::shared_ptr<const CapturedAudio>& chunk)
{
    m_preRoll.push_back(chunk);
    m_preRollDuration += chunk->duration();
    // Drops the oldest chunks but keeps the newest, however long it is. With chunks of 0.25 s the
    // third makes 0.75 s, so the first goes and 0.5 s remains.
    while (m_preRollDuration > preRollLimit && m_preRoll.size() > 1) {
        m_preRollDuration -= m_preRoll.front()->duration();
        m_preRoll.pop_front();
    }
}

void ConversationListener::handle(const std::shared_ptr<const CapturedAudio>& chunk, int generation)
{
    // Buffers posted before a stop() still arrive afterwards and end here.
    if (generation != m_generation || !m_mic || !chunk)
        return;
    const double duration = chunk->duration();
    const double rms = chunk->rms();

    m_levelElapsed += duration;
    if (m_levelElapsed >= levelInterval) {
        // Keeps the remainder so the pace does not drift: with chunks of 0.02 s the third reaches
        // 0.06 s, sends a level and leaves about 0.01 s.
        m_levelElapsed = std::fmod(m_levelElapsed, levelInterval);
        emitEvent(Event::levelEvent(levelForRms(rms)));
        // The event handler may have called stop() or start(), after which this chunk belongs to a
        // past session. The same test follows the other events.
        if (generation != m_generation)
            return;
    }

    if (rms < digitalSilenceFloor) {
        m_digitalSilenceDuration += duration;
        // Reported once per silent stretch, and listening goes on. A single chunk above the floor
        // resets both the time and the flag.
        if (m_digitalSilenceDuration >= digitalSilenceReport && !m_reportedDigitalSilence) {
            m_reportedDigitalSilence = true;
            emitEvent(Event::failed(QStringLiteral("The selected microphone is not sending audio. ")
                                    + microphoneSuggestion()));
            if (generation != m_generation)
                return;
        }
    } else {
        m_digitalSilenceDuration = 0;
        m_reportedDigitalSilence = false;
    }

    // Done before the segmenter runs: the chunk that triggers a start is then already in the
    // pre-roll, and the chunk that ends an utterance has reached its recogniser before finish().
    if (m_activeRecognizer)
        m_activeRecognizer->append(chunk->buffer());
    else
        appendPreRoll(chunk);

    const auto events = m_segmenter.process(float(rms), duration, assistantSpeaking);
    for (const auto& event : events) {
        if (generation != m_generation)
            return;
        switch (event.kind) {
        case ConversationSegmenter::Event::Kind::Started: {
            if (m_activeRecognizer)
                break;
            try {
                m_activeRecognizer = makeRecognizer();
            } catch (const std::exception& error) {
                // No recogniser is active after this, so the end of the same utterance is ignored
                // and chunks keep going to the pre-roll.
                emitEvent(Event::failed(handsFreeMessage(error)));
                break;
            }
            // Replayed oldest first and then cleared, or the next utterance would begin with the
            // same audio again.
            for (const auto& held : m_preRoll)
                m_activeRecognizer->append(held->buffer());
            m_preRoll.clear();
            m_preRollDuration = 0;
            emitEvent(Event::started());
            break;
        }
        case ConversationSegmenter::Event::Kind::BargeIn:
            emitEvent(Event::bargeIn());
            break;
        case ConversationSegmenter::Event::Kind::Ended: {
            // Taken out of the active slot at once, so following chunks go to the pre-roll and a
            // new utterance can start while this one is being transcribed.
            std::unique_ptr<UtteranceRecognizer> recognizer = std::move(m_activeRecognizer);
            if (!recognizer)
                break;
            // A rejected utterance is cancelled before it gets a sequence number, so it leaves no
            // gap for delivery to wait on.
            if (!event.accepted) {
                recognizer->cancel();
                break;
            }
            const int sequence = m_nextSequence++;
            UtteranceRecognizer* raw = recognizer.get();
            // Stored before finish() is called, because the completion can run inside that call,
            // as CloudUtteranceRecognizer does for a short utterance, and looks its recogniser up
            // here.
            m_finishingRecognizers.emplace(sequence, std::move(recognizer));
            QPointer<ConversationListener> self(this);
            raw->finish([self, generation, sequence](UtteranceResult result) {
                if (!self || self->m_generation != generation)
                    return;
                auto found = self->m_finishingRecognizers.find(sequence);
                if (found != self->m_finishingRecognizers.end()) {
                    // The completion may run inside the recogniser: free it later.
                    found->second.release()->deleteLater();
                    self->m_finishingRecognizers.erase(found);
                }
                self->m_completedUtterances[sequence] = std::move(result);
                self->deliverCompleted();
            });
            break;
        }
        }
    }
}

// Hands out results strictly by sequence number. If utterance 1 completes before utterance 0 it
// stays in the map, and both go out once 0 arrives. Failures and empty texts use up their number
// too, so they do not hold back later ones.
void ConversationListener::deliverCompleted()
{
    const int generation = m_generation;
    // An event handler may stop or restart listening, and the remaining results then no longer
    // apply.
    while (generation == m_generation) {
        auto found = m_completedUtterances.find(m_nextSequenceToDeliver);
        if (found == m_completedUtterances.end())
            return;
        UtteranceResult result = std::move(found->second);
        m_completedUtterances.erase(found);
        // The entry is removed and the counter advanced before any event, so a nested call goes on
        // with the next result instead of repeating this one.
        ++m_nextSequenceToDeliver;
        if (const auto* text = std::get_if<QString>(&result)) {
            const QString trimmed = text->trimmed();
            if (!trimmed.isEmpty())
                emitEvent(Event::utterance(trimmed));
            continue;
        }
        const QString description = errorDescription(std::get<std::exception_ptr>(result));
        // An utterance without speech is no failure worth showing; CloudUtteranceRecognizer uses
        // these words for one that is too short.
        if (description.contains(QStringLiteral("no speech"), Qt::CaseInsensitive))
            continue;
        emitEvent(Event::failed(QStringLiteral("On-device transcription failed: ") + description));
    }
}

void ConversationListener::checkSelectedDevice()
{
    // With no chosen microphone there is none to lose, so device changes are ignored.
    if (!m_mic || m_selectedDeviceUID.isEmpty())
        return;
    for (const InputDeviceEntry& entry : listInputDevices()) {
        if (entry.uid == m_selectedDeviceUID)
            return;
    }
    // Built before stop(), which clears the uid the message is looked up by.
    const QString message = missingMicrophoneMessage(m_selectedDeviceUID);
    stop();
    emitEvent(Event::failed(message));
}

} // namespace vimsel
