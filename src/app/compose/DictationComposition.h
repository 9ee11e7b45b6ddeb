#pragma once

#include "app/AppServices.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace vimsel {

class Cleaner;
class InserterPaster;
class LiveDictationController;
class MediaDucker;
class MicTrouble;
class NotchPresenter;
class SpeechCapture;
class SteadyTakeClock;
class TextInserter;
class TriggerRelease;
class VimselCloud;
class VocabularyLearner;

namespace platform {
class ActiveWindow;
class FrontApps;
class KeyPoster;
class KeyWatch;
class SpeechRecognitionService;
class StreamVolumes;
class TextFields;
} // namespace platform

// Dictation: the hotkeys, the controller with its recognizer, cleaner,
// inserter, ducking and vocabulary, and the microphone-trouble card; and the
// on-device speech models the settings' language prepares.
class DictationComposition {
public:
    struct Needs {
        QString dataFolder;
        platform::SpeechRecognitionService& speech;
        platform::StreamVolumes& streamVolumes;
        platform::KeyPoster& keys;
        platform::ActiveWindow& activeWindow;
        platform::TextFields& textFields;
        platform::FrontApps& frontApps;
        // The key watch of each hotkey monitor.
        std::function<std::unique_ptr<platform::KeyWatch>()> makeKeyWatch;
        VimselCloud& cloud;
        SoundCues& cues;
        NotchPresenter& notch;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // The dictation guidance of the skills that fit the app.
        std::function<QCoro::Task<QString>(QString appID)> skillGuidance;
        // A take's start ends the notch tour.
        std::function<void()> stopNotchTour;
    };

    explicit DictationComposition(const Needs& needs);
    ~DictationComposition();

    // The inserter and cleaner of the controller made last, else none.
    TextInserter* inserter() { return m_inserter.get(); }
    Cleaner* cleaner() { return m_cleaner.get(); }
    // Silent takes of dictation and Talk, counted together.
    MicTrouble& micTrouble() { return *m_micTrouble; }

    std::unique_ptr<DictationController> makeController(Store& store);
    // The controller made last, while it lives.
    LiveDictationController* liveController() const;

    // dictation.*, speech.prepare
    void provide(AppServices& services);

private:
    Needs m_needs;
    QPointer<LiveDictationController> m_controller;
    std::unique_ptr<SpeechCapture> m_transcriber;
    // Shared by the controllers and the hotkey monitors made here.
    std::shared_ptr<TriggerRelease> m_release;
    std::unique_ptr<SteadyTakeClock> m_takeClock;
    std::unique_ptr<MicTrouble> m_micTrouble;
    std::unique_ptr<Cleaner> m_cleaner;
    std::unique_ptr<TextInserter> m_inserter;
    std::unique_ptr<InserterPaster> m_paster;
    std::unique_ptr<MediaDucker> m_ducker;
    std::unique_ptr<VocabularyLearner> m_learner;
};

} // namespace vimsel
