#pragma once

#include "app/AppServices.h"
#include "app/stubs/UnavailableServices.h"
#include "app/views/HomeWindowPanel.h"
#include "dictation/Cleaner.h"
#include "dictation/InserterPaster.h"
#include "dictation/MediaDucker.h"
#include "dictation/TextInserter.h"
#include "dictation/VocabularyLearner.h"
#include "dictation/SteadyTakeClock.h"
#include "platform/AccessibilityTree.h"
#include "platform/Calendar.h"
#include "platform/DefaultApps.h"
#include "platform/AppLauncher.h"
#include "platform/DisplayList.h"
#include "platform/FileLauncher.h"
#include "platform/FrontApps.h"
#include "platform/LocaleDateFormat.h"
#include "platform/OnDeviceModel.h"
#include "platform/SafeFileOpener.h"
#include "platform/ScreenCapture.h"
#include "platform/TextRecognizer.h"
#include "platform/WindowList.h"
#include "talk/ContextGathering.h"
#include "talk/TalkScreenshot.h"
#include "talk/WriteFromTalk.h"
#include "speech/SpeechCapture.h"
#include "platform/input/PostedKeys.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace vimsel {

class AgentRunner;
class FileManagerView;
class KeyCardDesktops;
class FocusedDocument;
class AppDelegate;
class GuideControl;
class GuideStepLines;
class LessonPlayer;
class OfflineTalk;
class SketchLines;
class SketchReview;
class AccountTranscriber;
class AssistantController;
class TalkAssistant;
class DesktopAgents;
class ReplyDrafter;
class TalkTurn;
class ReplyDispatcher;
namespace platform {
class AppLauncher;
}
class WriteFromTalk;
class JobsFromTalk;
class PromptExtras;
class CardStack;
class Companion;
class InkStage;
class MarkOverlay;
class PenBoard;
class TypedQuestionPanel;
class JobQuestionCard;
class MeetingPromptCue;
class ScreenClearTray;
class SuggestionStripCard;
class TypedReply;
class SpokenNotices;
class ResultCardModel;
class WebLookupService;
class MicrophoneCapture;
class SpeechCapture;
class Store;
class ElevenVoice;
class LineSpeaker;
class SoundCuePlayer;
class TourMusicPlayer;
class CrashReports;
class MicTrouble;
class NotchSurface;
class PanelSet;
class FocusMonitor;
class Memory;
class MemorySync;
class ThreadFoldAI;
class PromptBundle;
class ScreenReader;
class TalkReply;
class TalkStream;
class ShortcutRecorder;
class TrayStatusItem;
class VimselCloud;
class BackgroundJobs;
class JobNotice;
class ScreenStepCardLook;
class ScreenStepRequest;

namespace platform {
class AccessibilityTree;
class AudioDeviceService;
class DisplayList;
class ScreenCapture;
class TextRecognizer;
class WindowList;
class AudioOut;
class AudioRenderOut;
class DesktopAppearance;
class FileTrash;
class FocusStatus;
class KeyboardLayout;
class KeychainService;
class SpeechRecognitionService;
class SpeechSynthesizer;
class InputAccess;
class StreamVolumes;
class X11DragWatch;
class X11OverlayShaping;
class X11PointerWatch;
class WakeSignals;
class TrayHost;
} // namespace platform

// The composition root: builds every service of the running application,
// the real ones where they exist and the stand-ins of features not built
// yet, and hands them to the application delegate.
class ShellComposition : public QObject {
    Q_OBJECT

public:
    explicit ShellComposition(QObject* parent = nullptr);
    ~ShellComposition() override;

    AppServices services();
    // Joins what needs the delegate (the home window's menu, the crash
    // card's sign-in); call once the delegate exists.
    void attach(AppDelegate& delegate);

    QQmlEngine& engine() { return m_engine; }
    HomeWindowPanel& home() { return m_home; }
    CrashReports& crashReports() { return *m_crashReports; }
    TrayStatusItem* tray() const { return m_tray; }

    // A short notice: the tray's bubble, or the home window without a tray.
    void notify(const QString& text);
    // Once the shell is up: says once that nothing will be saved when the
    // data folder is read-only, naming the folder.
    void noticeReadOnlyDataFolder();
    static QString readOnlyNotice(const QString& folder);

    // Lends the hotkeys to the recorder while it records a shortcut.
    static std::function<void(std::function<void(HotkeyMonitor::Capture)>, std::function<void()>)>
    shortcutRecorderHooks(ShortcutRecorder& recorder);

private:
    std::unique_ptr<StatusItem> makeStatusItem();
    std::unique_ptr<AssistantController> makeAssistant(Store& store);
    // The screen services Talk reads, and the turn on the assistant.
    void makeScreenReading();
    TalkTurn* makeTurn(TalkAssistant& assistant);
    ReplyDispatcher* makeReplyDispatcher(TalkAssistant& assistant, std::shared_ptr<QPointer<TalkTurn>> turn);
    WriteFromTalk* makeWriter(TalkAssistant& assistant, QPointer<TalkTurn> turn);
    JobsFromTalk* makeJobsFromTalk(TalkAssistant& assistant, QPointer<TalkTurn> turn);
    // The desktop and browser agents the assistant's agent entry starts.
    void makeAgents(TalkAssistant& assistant);
    void makeDrafter(TalkAssistant& assistant);
    ScreenTargets::Own ownTargets() const;
    std::unique_ptr<DictationController> makeDictation(Store& store);
    void makeVoice();
    void makeJobs();
    void makeJobCards();
    void makeInk();
    void makeNotchCards();
    void makeTalkReply();
    // Guides, lessons and the sketch lines of replies, on the assistant.
    void makeGuides();

    QQmlEngine m_engine;
    std::unique_ptr<platform::FileTrash> m_trash;
    std::unique_ptr<platform::KeyboardLayout> m_keyboard;
    std::unique_ptr<platform::AudioDeviceService> m_audio;
    std::unique_ptr<platform::KeychainService> m_keychain;
    std::unique_ptr<platform::InputAccess> m_input;
    // Our own synthetic keys, so that the key watch lets them pass.
    platform::PostedKeys m_postedKeys;
    std::unique_ptr<platform::StreamVolumes> m_streamVolumes;
    std::unique_ptr<platform::FocusStatus> m_focusStatus;
    std::unique_ptr<FocusMonitor> m_focus;
    std::unique_ptr<platform::SpeechRecognitionService> m_speech;
    std::unique_ptr<platform::FrontApps> m_frontApps;
    // What Talk sees of the screen.
    std::unique_ptr<platform::ScreenCapture> m_screenCapture;
    std::unique_ptr<platform::WindowList> m_windowList;
    std::unique_ptr<platform::DisplayList> m_displayList;
    std::unique_ptr<platform::AccessibilityTree> m_accessibilityTree;
    std::unique_ptr<platform::TextRecognizer> m_textRecognizer;
    std::unique_ptr<platform::LocaleDateFormat> m_dates;
    std::unique_ptr<TalkScreenshot> m_talkScreenshot;
    std::unique_ptr<PromptExtras> m_promptExtras;
    std::unique_ptr<ContextGathering> m_contextGathering;
    std::unique_ptr<SpeechCapture> m_transcriber;
    std::unique_ptr<Cleaner> m_cleaner;
    std::unique_ptr<SteadyTakeClock> m_takeClock;
    std::unique_ptr<platform::KeyPoster> m_keyPoster;
    std::unique_ptr<platform::ActiveWindow> m_activeWindow;
    std::unique_ptr<platform::TextFields> m_textFields;
    std::unique_ptr<TextInserter> m_inserter;
    std::unique_ptr<InserterPaster> m_paster;
    std::unique_ptr<MediaDucker> m_ducker;
    std::unique_ptr<VocabularyLearner> m_learner;
    std::unique_ptr<platform::TrayHost> m_trayHost;
    // The desktop's own palette, before the shell draws its windows light.
    QPalette m_desktopPalette;
    std::unique_ptr<VimselCloud> m_cloud;
    std::unique_ptr<ThreadFoldAI> m_foldAI;
    std::unique_ptr<Memory> m_memory;
    std::unique_ptr<MemorySync> m_memorySync;
    std::unique_ptr<PromptBundle> m_promptBundle;
    std::unique_ptr<TalkStream> m_talkStream;
    std::unique_ptr<TalkReply> m_talkReply;
    std::unique_ptr<ScreenReader> m_screenReader;
    std::unique_ptr<platform::X11PointerWatch> m_pointer;
    std::unique_ptr<platform::X11DragWatch> m_drags;
    std::unique_ptr<platform::X11OverlayShaping> m_shaping;
    std::unique_ptr<KeyCardDesktops> m_keyCardDesktops;
    std::unique_ptr<InkStage> m_inkStage;
    std::unique_ptr<NotchSurface> m_notch;
    std::unique_ptr<PanelSet> m_panels;
    std::unique_ptr<FileManagerView> m_fileManagerView;
    std::unique_ptr<FocusedDocument> m_focusedDocument;
    std::unique_ptr<ActiveDocument> m_activeDocument;
    // The Talk assistant and its turn, once the assistant is built.
    QPointer<TalkAssistant> m_talkAssistant;
    QPointer<TalkTurn> m_talkTurn;
    QPointer<JobsFromTalk> m_jobsFromTalk;
    QPointer<ReplyDispatcher> m_replyDispatcher;
    std::unique_ptr<AnswerCard> m_answerCard;
    std::unique_ptr<WebLookupService> m_webLookups;
    std::unique_ptr<platform::DefaultApps> m_defaultApps;
    std::unique_ptr<platform::Calendar> m_calendar;
    std::unique_ptr<ResultCardModel> m_resultCard;
    std::unique_ptr<MicTrouble> m_micTrouble;
    QNetworkAccessManager m_voiceNetwork;
    std::unique_ptr<platform::AudioOut> m_voiceOut;
    std::unique_ptr<ElevenVoice> m_voice;
    std::unique_ptr<LineSpeaker> m_naturalSpeaker;
    std::unique_ptr<platform::AudioRenderOut> m_cueOut;
    std::unique_ptr<SoundCuePlayer> m_cues;
    std::unique_ptr<platform::AudioRenderOut> m_musicOut;
    std::unique_ptr<TourMusicPlayer> m_music;
    std::unique_ptr<platform::DesktopAppearance> m_desktop;
    HomeWindowPanel m_home;
    std::unique_ptr<CrashReports> m_crashReports;
    std::unique_ptr<platform::WakeSignals> m_wake;
    std::unique_ptr<platform::SpeechSynthesizer> m_systemVoice;
    std::unique_ptr<SpeechCapture> m_talkEars;
    std::unique_ptr<MicrophoneCapture> m_talkRecorder;
    std::unique_ptr<AccountTranscriber> m_talkCloudEars;

    unavailable::Updater m_updater;
    unavailable::Quiet m_quiet;
    unavailable::Suggestions m_suggestions;
    unavailable::Silent m_silent;
    unavailable::Recovery m_recovery;
    std::unique_ptr<AgentRunner> m_jobRunner;
    std::unique_ptr<platform::FileLauncher> m_fileLauncher;
    std::unique_ptr<platform::SafeFileOpener> m_opener;
    std::unique_ptr<BackgroundJobs> m_jobs;
    std::unique_ptr<platform::SpeechSynthesizer> m_noticeSynthesizer;
    std::unique_ptr<SpokenNotices> m_noticeVoice;
    std::unique_ptr<JobQuestionCard> m_questionCard;
    std::unique_ptr<TypedReply> m_typedReply;
    std::unique_ptr<SuggestionStripCard> m_suggestionStrip;
    std::unique_ptr<MeetingPromptCue> m_meetingCue;
    std::unique_ptr<ScreenClearTray> m_clearTray;
    std::unique_ptr<ScreenStepRequest> m_screenSteps;
    std::unique_ptr<ScreenStepCardLook> m_screenStepCard;
    std::unique_ptr<JobNotice> m_jobNotice;
    std::unique_ptr<Companion> m_companion;
    std::unique_ptr<PenBoard> m_board;
    std::unique_ptr<MarkOverlay> m_overlay;
    std::unique_ptr<platform::AppLauncher> m_appLauncher;
    std::unique_ptr<TypedQuestionPanel> m_typedQuestion;
    std::unique_ptr<unavailable::Links> m_links;
    unavailable::Browser m_browser;
    std::unique_ptr<DesktopAgents> m_agents;
    std::unique_ptr<ReplyDrafter> m_drafter;
    std::unique_ptr<platform::OnDeviceModel> m_onDeviceModel;
    std::unique_ptr<OfflineTalk> m_offlineTalk;
    std::unique_ptr<GuideControl> m_guideControl;
    std::unique_ptr<GuideStepLines> m_guideLines;
    std::unique_ptr<LessonPlayer> m_lessonPlayer;
    std::unique_ptr<SketchReview> m_sketchReview;
    std::unique_ptr<SketchLines> m_sketchLines;

    QPointer<AppDelegate> m_delegate;
    TrayStatusItem* m_tray = nullptr;
};

} // namespace vimsel
