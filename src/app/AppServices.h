#pragma once

#include "boards/api/BoardManager.h"
#include "cards/api/ResultCard.h"
#include "cards/api/SuggestionStrip.h"
#include "cards/api/WebLookups.h"
#include "connectors/api/ConnectorSuggestions.h"
#include "connectors/api/SkillResearch.h"
#include "dictation/api/DictationController.h"
#include "dictation/api/HotkeyMonitor.h"
#include "helpers/api/HelperDock.h"
#include "helpers/api/HelperStore.h"
#include "jobpage/api/JobPage.h"
#include "jobs/api/JobManager.h"
#include "jobs/api/ResultDeck.h"
#include "kit/surface/NotchStack.h"
#include "library/api/LessonStore.h"
#include "library/api/Library.h"
#include "meetings/api/MeetingCountdown.h"
#include "meetings/api/MeetingDetector.h"
#include "meetings/api/MeetingLinks.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingRecovery.h"
#include "meetings/api/MeetingVideoDirector.h"
#include "meetings/api/MeetingVideoRecorder.h"
#include "meetings/api/TabRecordingReceiver.h"
#include "meetings/api/UpcomingMeetings.h"
#include "notch/api/HomePanel.h"
#include "notch/api/NotchDrop.h"
#include "notch/api/VirtualNotch.h"
#include "panels/api/ClearTray.h"
#include "panels/api/HandOff.h"
#include "panels/api/PeepPrompt.h"
#include "panels/api/StickyCards.h"
#include "recordings/api/MeetingNotesExport.h"
#include "recordings/api/RecordingPipeline.h"
#include "recordings/api/RecordingRecovery.h"
#include "results/api/DaySuggestions.h"
#include "results/api/RoutineRunner.h"
#include "results/api/SuggestionOffer.h"
#include "screen/api/CompanionCursor.h"
#include "screen/api/DrawingBoard.h"
#include "screen/api/ScreenOverlay.h"
#include "screen/api/ScreenReading.h"
#include "screen/api/TextPromptPanel.h"
#include "server/api/BrowserBridge.h"
#include "server/api/BrowserSetup.h"
#include "server/api/LibraryServer.h"
#include "sketches/api/SketchRuntime.h"
#include "talk/api/AssistantController.h"
#include "talk/api/TalkAI.h"
#include "updates/api/AppUpdater.h"
#include "updates/api/WhatsNewCard.h"
#include "voice/api/SoundCues.h"
#include "voice/api/TourMusic.h"

#include "app/StatusItem.h"
#include "app/WindowHost.h"

#include <QObject>
#include <QPoint>
#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

class ActiveDocument;
class GuideStepLines;
class LessonPlayer;
class Presenter;
class SketchLines;
class SketchManager;
class AnswerCard;
class CloudService;
class ElevenVoice;
class Preferences;
class Store;

namespace platform {
class InputAccess;
}

// Everything the application delegate builds on, chosen at the composition
// root and grouped by the area that provides it: the real services where they
// exist, stubs that say "not available" where they do not, fakes in tests.
// The delegate owns what `make…` gives; the rest lives for the process.
struct AppServices {
    // The shell's own services and the desktop's.
    struct Shell {
        Store* store = nullptr;
        Preferences* preferences = nullptr;
        platform::InputAccess* inputAccess = nullptr;
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
        // Where the desktop has no tray for the item: shows the home window
        // in its stead, behind the window in front when `behind`; else nothing.
        std::function<void(bool behind)> showTrayStandIn;
        // A short notice: the tray's bubble, or the home window's line
        // where the desktop has no tray.
        std::function<void(const QString&)> notify;
        std::function<std::unique_ptr<WindowHost>(SettingsNavigation&)> makeWindows;
        // The crash reports' launch check, and the clean-exit mark at the end.
        std::function<void()> checkPreviousLaunch;
        std::function<void()> markCleanExit;
        std::function<void()> registerBrandFonts;
        std::function<void()> startConnectivity;
        std::function<bool()> isOnline;
        std::function<void()> requestFocusAuthorization;
        // Microphone access: 0 not determined, 1 restricted, 2 denied, 3 authorized.
        std::function<int()> microphoneStatus;
        std::function<void()> requestMicrophone;
        // The shortcut recorder lends the hotkeys while it records a shortcut.
        std::function<void(std::function<void(HotkeyMonitor::Capture)> begin, std::function<void()> end)>
            setShortcutRecorderHooks;
        // True when the desktop took the address.
        std::function<bool(const QUrl&)> openUrl;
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
    } shell;

    struct Cloud {
        CloudService* service = nullptr;
        std::function<void()> loadPromptBundle;
        // Pulls the account's copy of the assistant memory.
        std::function<QCoro::Task<>()> pullMemory;
    } cloud;

    struct Speech {
        std::function<QCoro::Task<>(QString localeID)> prepare;
    } speech;

    struct Dictation {
        std::function<std::unique_ptr<DictationController>(Store&)> makeController;
        std::function<std::unique_ptr<HotkeyMonitor>()> makeHotkeys;
    } dictation;

    struct Notch {
        NotchStack* stack = nullptr;
        HomePanel* homePanel = nullptr;
        VirtualNotch* virtualNotch = nullptr;
        NotchDrop* notchDrop = nullptr;
    } notch;

    struct Island {
        // The island bar over the controllers it shows.
        struct Inputs {
            DictationController& dictation;
            Store& store;
            MeetingRecorder& meetings;
            MeetingVideoRecorder& video;
            MeetingDetector& detector;
            MeetingVideoDirector& director;
            AssistantController& assistant;
            JobManager* jobs = nullptr;
        };
        std::function<std::unique_ptr<QObject>(const Inputs&)> makeFlowBar;
        // The bar's window and scene, made ahead of its first show.
        std::function<void()> prepareFlowBar;
    } island;

    struct Talk {
        std::function<std::unique_ptr<AssistantController>(Store&)> makeAssistant;
        // The Talk shortcut's key caps, empty when it has none.
        std::function<QStringList(const Settings&)> talkKeyCaps;
    } talk;

    struct Voice {
        TourMusic* tourMusic = nullptr;
        SoundCues* soundCues = nullptr;
        // The natural voice the speech queue speaks through while signed in.
        ElevenVoice* naturalVoice = nullptr;
    } voice;

    struct Screen {
        TextPromptPanel* textPrompt = nullptr;
        CompanionCursor* companionCursor = nullptr;
        DrawingBoard* drawingBoard = nullptr;
        ScreenOverlay* screenOverlay = nullptr;
        // Elements, windows, window text and recognised text for Talk.
        ScreenReading* reading = nullptr;
    } screen;

    struct Actions {
        TalkAI* talkAI = nullptr;
        // The documents and files a question is about, and their text.
        ActiveDocument* activeDocument = nullptr;
        // Whether the on-device language model is there.
        std::function<bool()> onDeviceModelAvailable;
        // The step and guide-done lines of replies, and their guide.
        GuideStepLines* guideLines = nullptr;
        // The sketch lines of replies and their review.
        SketchLines* sketchLines = nullptr;
        // Saving the guide as a lesson, and lesson replay.
        LessonPlayer* lessonPlayer = nullptr;
    } actions;

    struct Cards {
        AnswerCard* answerCard = nullptr;
        ResultCard* resultCard = nullptr;
        // The result card's lookups; the boards may share them.
        WebLookups* webLookups = nullptr;
        SuggestionStrip* suggestionStrip = nullptr;
    } cards;

    struct Panels {
        StickyCards* stickyCards = nullptr;
        PeepPrompt* peepPrompt = nullptr;
        ClearTray* clearTray = nullptr;
        HandOff* handOff = nullptr;
    } panels;

    struct Jobs {
        JobManager* manager = nullptr;
        // The one job page of the process.
        JobPage* page = nullptr;
    } jobs;

    struct Results {
        std::function<void()> createResultDeck;
        DaySuggestions* daySuggestions = nullptr;
        SuggestionOffer* suggestionOffer = nullptr;
        std::function<std::unique_ptr<RoutineRunner>(Store&, AssistantController&)> makeRoutines;
    } results;

    struct Connectors {
        ConnectorSuggestions* connectorSuggestions = nullptr;
        SkillResearch* skillResearch = nullptr;
    } connectors;

    struct Helpers {
        HelperStore* store = nullptr;
        HelperDock* helperDock = nullptr;
    } helpers;

    struct Meetings {
        std::function<std::unique_ptr<MeetingRecorder>(Store&)> makeRecorder;
        std::function<std::unique_ptr<MeetingVideoRecorder>(Store&)> makeVideoRecorder;
        std::function<std::unique_ptr<MeetingDetector>(Store&, MeetingRecorder&)> makeDetector;
        std::function<std::unique_ptr<MeetingVideoDirector>(MeetingVideoRecorder&)> makeVideoDirector;
        std::function<std::unique_ptr<TabRecordingReceiver>(Store&)> makeTabReceiver;
        MeetingCountdown* meetingCountdown = nullptr;
        UpcomingMeetings* upcomingMeetings = nullptr;
        MeetingLinks* meetingLinks = nullptr;
        MeetingRecovery* meetingRecovery = nullptr;
    } meetings;

    struct Recordings {
        std::function<std::unique_ptr<RecordingPipeline>(Store&)> makePipeline;
        RecordingRecovery* recordingRecovery = nullptr;
        MeetingNotesExport* notesExport = nullptr;
    } recordings;

    struct Boards {
        BoardManager* manager = nullptr;
    } boards;
    struct Sketches {
        // A runtime for one sketch program, reporting to the handler given.
        std::function<std::unique_ptr<SketchRuntime>(SketchRuntime::Events)> makeRuntime;
        // The open sketches and their panels.
        SketchManager* manager = nullptr;
    } sketches;
    struct Library {
        // The saved lessons and their pictures.
        LessonStore* lessons = nullptr;
        // The boards and sketches Talk drew.
        vimsel::Library* library = nullptr;
        // Brings a saved board or sketch back on screen.
        Presenter* presenter = nullptr;
    } library;

    struct Server {
        std::function<std::unique_ptr<LibraryServer>(Store&, RecordingPipeline&)> makeLibraryServer;
        BrowserSetup* browserSetup = nullptr;
        BrowserBridge* browserBridge = nullptr;
    } server;

    struct Updates {
        AppUpdater* updater = nullptr;
        WhatsNewCard* whatsNew = nullptr;
    } updates;
};

} // namespace vimsel
