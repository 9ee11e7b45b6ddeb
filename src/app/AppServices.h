#pragma once

#include "store/services/CardServices.h"
#include "store/services/ConnectorServices.h"
#include "store/services/DictationServices.h"
#include "store/services/JobServices.h"
#include "store/services/MeetingServices.h"
#include "store/services/MemoryServices.h"
#include "store/services/NotchServices.h"
#include "store/services/OnboardingServices.h"
#include "store/services/PanelServices.h"
#include "store/services/RecordingServices.h"
#include "store/services/ResultServices.h"
#include "store/services/ScreenServices.h"
#include "store/services/ServerServices.h"
#include "store/services/TalkServices.h"
#include "store/services/UpdateServices.h"
#include "store/services/VoiceServices.h"

#include "app/StatusItem.h"
#include "app/WindowHost.h"

#include <QObject>
#include <QPoint>
#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

class CloudService;
class ElevenVoice;
class Preferences;
class Store;

namespace platform {
class InputAccess;
}

// Everything the application delegate builds on, chosen at the composition
// root: the real services where they exist, stubs that say "not available"
// where they do not, fakes in tests. The delegate owns what `make…` gives;
// the rest lives for the process.
struct AppServices {
    Store* store = nullptr;
    Preferences* preferences = nullptr;
    CloudService* cloud = nullptr;
    platform::InputAccess* inputAccess = nullptr;

    // Made for the delegate, on first use.
    std::function<std::unique_ptr<DictationController>(Store&)> makeDictation;
    std::function<std::unique_ptr<MeetingRecorder>(Store&)> makeMeetingRecorder;
    std::function<std::unique_ptr<MeetingVideoRecorder>(Store&)> makeVideoRecorder;
    std::function<std::unique_ptr<RecordingPipeline>(Store&)> makePipeline;
    std::function<std::unique_ptr<LibraryServer>(Store&, RecordingPipeline&)> makeLibraryServer;
    std::function<std::unique_ptr<MeetingDetector>(Store&, MeetingRecorder&)> makeDetector;
    std::function<std::unique_ptr<MeetingVideoDirector>(MeetingVideoRecorder&)> makeVideoDirector;
    std::function<std::unique_ptr<TabRecordingReceiver>(Store&)> makeTabReceiver;
    std::function<std::unique_ptr<AssistantController>(Store&)> makeAssistant;
    std::function<std::unique_ptr<RoutineRunner>(Store&, AssistantController&)> makeRoutines;
    std::function<std::unique_ptr<HotkeyMonitor>()> makeHotkeys;
    // The island bar over the controllers it shows.
    struct FlowBarInputs {
        DictationController& dictation;
        Store& store;
        MeetingRecorder& meetings;
        MeetingVideoRecorder& video;
        MeetingDetector& detector;
        MeetingVideoDirector& director;
        AssistantController& assistant;
    };
    std::function<std::unique_ptr<QObject>(const FlowBarInputs&)> makeFlowBar;
    std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
    std::function<std::unique_ptr<WindowHost>(SettingsNavigation&)> makeWindows;

    // One per process.
    NotchStack* notch = nullptr;
    std::function<void()> createResultDeck;
    AppUpdater* updater = nullptr;
    WhatsNewCard* whatsNew = nullptr;
    HomePanel* homePanel = nullptr;
    ConnectorSuggestions* connectorSuggestions = nullptr;
    MeetingCountdown* meetingCountdown = nullptr;
    SkillResearch* skillResearch = nullptr;
    VirtualNotch* virtualNotch = nullptr;
    BrowserSetup* browserSetup = nullptr;
    NotchDrop* notchDrop = nullptr;
    HelperDock* helperDock = nullptr;
    StickyCards* stickyCards = nullptr;
    PeepPrompt* peepPrompt = nullptr;
    JobManager* jobs = nullptr;
    DaySuggestions* daySuggestions = nullptr;
    SuggestionOffer* suggestionOffer = nullptr;
    MemorySync* memory = nullptr;
    TextPromptPanel* textPrompt = nullptr;
    CompanionCursor* companionCursor = nullptr;
    TalkAI* talkAI = nullptr;
    DrawingBoard* drawingBoard = nullptr;
    ScreenOverlay* screenOverlay = nullptr;
    ClearTray* clearTray = nullptr;
    HandOff* handOff = nullptr;
    ResultCard* resultCard = nullptr;
    SuggestionStrip* suggestionStrip = nullptr;
    MeetingLinks* meetingLinks = nullptr;
    MeetingRecovery* meetingRecovery = nullptr;
    RecordingRecovery* recordingRecovery = nullptr;
    MeetingNotesExport* notesExport = nullptr;
    TourMusic* tourMusic = nullptr;
    SoundCues* soundCues = nullptr;
    // The natural voice the speech queue speaks through while signed in.
    ElevenVoice* naturalVoice = nullptr;
    std::function<std::unique_ptr<OnboardingFlow>()> makeOnboardingFlow;

    // Calls without an object of their own.
    // The crash reports' launch check, and the clean-exit mark at the end.
    std::function<void()> checkPreviousLaunch;
    std::function<void()> markCleanExit;
    std::function<void()> registerBrandFonts;
    std::function<void()> startConnectivity;
    std::function<bool()> isOnline;
    std::function<void()> requestFocusAuthorization;
    std::function<void()> loadPromptBundle;
    std::function<QCoro::Task<>(QString localeID)> prepareSpeech;
    // The shortcut recorder lends the hotkeys while it records a shortcut.
    std::function<void(std::function<void(HotkeyMonitor::Capture)> begin, std::function<void()> end)>
        setShortcutRecorderHooks;
    // The Talk shortcut's key caps, empty when it has none.
    std::function<QStringList(const Settings&)> talkKeyCaps;
    // Whether the on-device language model is there.
    std::function<bool()> onDeviceModelAvailable;
    // Microphone access: 0 not determined, 1 restricted, 2 denied, 3 authorized.
    std::function<int()> microphoneStatus;
    std::function<void()> requestMicrophone;
    std::function<void(const QUrl&)> openUrl;
    std::function<void(const QString&)> setClipboardText;
    // Where the pointer is, in global coordinates.
    std::function<QPoint()> pointer;
    // Calls back on every pointer move anywhere on screen, where the
    // desktop lets the application watch it.
    std::function<void(std::function<void()> moved)> watchPointer;
    // Calls back when the screens wake or the session becomes active again.
    std::function<void(std::function<void()> woke)> watchWake;
    // Runs `work` once after `ms` milliseconds unless `context` is gone.
    std::function<void(int ms, QObject* context, std::function<void()> work)> after;
};

} // namespace vimsel
