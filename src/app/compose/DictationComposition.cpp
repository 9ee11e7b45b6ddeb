/*
 * Builds the parts of dictation and wires them into a LiveDictationController through a struct of
 * plain pointers and callbacks. The constructor makes what successive controllers share: the
 * transcriber, the trigger release, the take clock and the microphone card. provide() hands out
 * factories, and each call of the controller factory replaces the cleaner, inserter, paster,
 * ducker and learner. The controller belongs to the caller but points into this object, which has
 * to outlive its use.
 */
#include "app/compose/DictationComposition.h"

#include "cloud/VimselCloud.h"
#include "dictation/Cleaner.h"
#include "dictation/InserterPaster.h"
#include "dictation/LiveDictationController.h"
#include "dictation/LiveHotkeyMonitor.h"
#include "dictation/MediaDucker.h"
#include "dictation/NoLocalModel.h"
#include "dictation/SteadyHotkeyClock.h"
#include "dictation/SteadyTakeClock.h"
#include "dictation/TextInserter.h"
#include "dictation/TriggerRelease.h"
#include "dictation/VocabularyLearner.h"
#include "platform/KeyWatch.h"
#include "speech/MicTrouble.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/RecognizerTranscriber.h"
#include "store/Preferences.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>

namespace vimsel {

DictationComposition::DictationComposition(const Needs& needs)
    : m_needs(needs)
{
    // Made before the release, whose callback keeps a bare pointer to it.
    m_transcriber = std::make_unique<RecognizerTranscriber>(needs.speech);
    // The held trigger's release ends the take's audio on the key watch's
    // thread, not after the main thread's queue.
    m_release = std::make_shared<TriggerRelease>([transcriber = m_transcriber.get()] { transcriber->endAudio(); });
    m_takeClock = std::make_unique<SteadyTakeClock>();
    MicTrouble::Services mic;
    mic.notch = &needs.notch;
    mic.showGeneralSettings = [show = needs.showSettings] { show(SettingsNavigation::Tab::general); };
    m_micTrouble = std::make_unique<MicTrouble>(mic);
}

// Hotkey monitors hold their own share of the release, so it can outlive the transcriber its
// callback points at. Disarming runs before the members are destroyed.
DictationComposition::~DictationComposition()
{
    // A key watch that outlives this gets nothing more to end.
    m_release->setArmed(false);
}

std::unique_ptr<DictationController> DictationComposition::makeController(Store& store)
{
    // A second call destroys the parts an earlier controller points to, so that controller must be
    // finished with first.
    m_cleaner = std::make_unique<Cleaner>(std::make_shared<NoLocalModel>(), &m_needs.cloud);
    m_inserter = std::make_unique<TextInserter>(TextInserter::Services{
        QGuiApplication::clipboard(), &m_needs.keys, &m_needs.activeWindow, &m_needs.textFields});
    m_paster = std::make_unique<InserterPaster>(*m_inserter);
    m_ducker = std::make_unique<MediaDucker>(m_needs.streamVolumes, m_needs.dataFolder);
    m_learner = std::make_unique<VocabularyLearner>();
    LiveDictationController::Services s;
    s.store = &store;
    s.cleaner = m_cleaner.get();
    s.paster = m_paster.get();
    s.transcriber = m_transcriber.get();
    s.cloud = &m_needs.cloud;
    s.cues = &m_needs.cues;
    s.apps = &m_needs.frontApps;
    s.clock = m_takeClock.get();
    // The callbacks that capture this look the member up when called, unlike the pointers above,
    // which are fixed now.
    s.duck = [this](double level) { m_ducker->duck(level); };
    s.restoreMedia = [this] { m_ducker->restore(); };
    s.readSelectedText = [this](std::optional<platform::FrontApps::App> app) {
        return m_inserter->readSelectedText(app ? app->appID : QString());
    };
    s.focusedField = [this] { return m_inserter->focusedField(); };
    // The closure shares ownership of the field, so it can still be read after the caller lets go;
    // the store is held by reference and must live on.
    s.learn = [this, &store](std::shared_ptr<platform::TextField> field, const QString& text) {
        m_learner->watch([field] { return field->text(); }, text, store);
    };
    s.wordForWord = [] { return Preferences::shared().boolValue(QStringLiteral("dictateWordForWord")); };
    s.skillGuidance = m_needs.skillGuidance;
    s.stopNotchTour = m_needs.stopNotchTour;
    s.ownAppID = QGuiApplication::desktopFileName();
    // Returns false when nothing has focus or the focused object does not accept input method
    // text. An object that leaves the query unanswered gives an invalid value, which toBool()
    // turns into false.
    s.insertIntoOwnWindow = [](const QString& text) {
        QObject* focus = QGuiApplication::focusObject();
        if (!focus)
            return false;
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(focus, &query);
        if (!query.value(Qt::ImEnabled).toBool())
            return false;
        QInputMethodEvent commit;
        commit.setCommitString(text);
        return QCoreApplication::sendEvent(focus, &commit);
    };
    s.copyToClipboard = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    s.release = m_release;
    s.noteSilentTake = [this] { m_micTrouble->noteSilentTake(); };
    s.clearSilentTakes = [this] { m_micTrouble->clearSilences(); };
    auto controller = std::make_unique<LiveDictationController>(std::move(s));
    // The learner can outlive the controller, which the caller owns; the guarded pointer turns
    // null then, and a learned word is dropped.
    QPointer<LiveDictationController> learned(controller.get());
    m_controller = controller.get();
    m_learner->onLearned = [learned](const QString& word) {
        if (learned)
            learned->noteLearned(word);
    };
    return controller;
}

LiveDictationController* DictationComposition::liveController() const
{
    return m_controller;
}

void DictationComposition::provide(AppServices& s)
{
    s.dictation.makeController = [this](Store& store) { return makeController(store); };
    s.dictation.makeHotkeys = [this]() -> std::unique_ptr<HotkeyMonitor> {
        auto monitor =
            std::make_unique<LiveHotkeyMonitor>(std::make_unique<SteadyHotkeyClock>(), m_needs.makeKeyWatch());
        // Captures a share of the release instead of this, so the call stays valid after this
        // object is gone; by then the release is disarmed.
        monitor->triggerReleased = [release = m_release] { release->fire(); };
        return monitor;
    };
    platform::SpeechRecognitionService* speech = &m_needs.speech;
    // Taken by value, the locale lives in the coroutine's own frame across the await.
    s.speech.prepare = [speech](QString locale) -> QCoro::Task<> {
        co_await prepareOnDeviceSpeech(*speech, std::move(locale), false, true);
    };
}

} // namespace vimsel
