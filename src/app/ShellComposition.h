#pragma once

// The composition root. Each area is built by its own file under
// src/app/compose/ (<Area>Composition.h/.cpp): a class that takes a small
// `Needs` struct of what it uses from the platform and the areas below it,
// exposes what higher areas may use, and fills its slots of AppServices in
// `provide()`. This class only picks the platform's backends and calls the
// areas in order.
//
// A new area adds its compose file and one call: a member below, made in the
// constructor after the areas it needs (and reset in the destructor in the
// reverse order), and its `provide()` in services(). It then takes its rows
// out of the waiting table of tests/app/tst_composition.cpp; that test fails
// while a row names a built slot, and when a slot is empty without a row.

#include "app/AppServices.h"
#include "app/views/HomeWindowPanel.h"
#include "cards/WebServiceAddresses.h"
#include "connectors/api/MCPAuth.h"
#include "platform/input/PostedKeys.h"
#include "updates/UpdateBundle.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class ActionsComposition;
class AppDelegate;
class BoardsComposition;
class BrowserSetupComposition;
class CardsComposition;
class CloudComposition;
class ConnectorOffersComposition;
class SuggestionsComposition;
class ConnectorsComposition;
class CrashReports;
class DictationComposition;
class FocusMonitor;
class GuidesComposition;
class HelpersComposition;
class HelperViewsComposition;
class LibraryComposition;
class IslandComposition;
class JobCardsComposition;
class JobNotice;
class JobPageComposition;
class JobsComposition;
class MeetingsComposition;
class KeyCardDesktops;
class NotchComposition;
class PanelsComposition;
class RecordingsComposition;
class ResultsComposition;
class ScreenComposition;
class ServerComposition;
class SketchesComposition;
class MeetingsUiComposition;
class SkillsComposition;
class SettingsComposition;
class SettingsPages;
class SetupAccess;
class ShortcutRecorder;
class TalkComposition;
class TrayStatusItem;
class UpdatesComposition;
class VoiceComposition;
class OnboardingComposition;
class WindowsComposition;

namespace platform {
class AccessibilityTree;
class ActiveWindow;
class AppLauncher;
class AudioTags;
class AudioDeviceService;
class AudioOut;
class AudioRenderOut;
class Calendar;
class DefaultApps;
class DesktopAppearance;
class DisplayList;
class FileLauncher;
class FileTrash;
class FolderIcons;
class FocusStatus;
class FrontApps;
class KeyboardLayout;
class KeychainService;
class KeyPoster;
class LocaleDateFormat;
class MediaFiles;
class ProcessList;
class MusicPlayer;
class OnDeviceModel;
class ScreenCapture;
class SpeechRecognitionService;
class SpeechSynthesizer;
class SystemAudioTap;
class StreamVolumes;
class TextFields;
class TextRecognizer;
class TrayHost;
class SessionState;
class DesktopNotifications;
class WindowList;
class X11DragWatch;
class X11OverlayShaping;
class X11PointerWatch;
} // namespace platform

// Builds every service of the running application, the real ones where
// they exist and the stand-ins of features not built yet, and hands them to
// the application delegate.
class ShellComposition : public QObject {
    Q_OBJECT

public:
    struct Options {
        // The local server's port; tests pick a free one (0).
        quint16 libraryPort = 4747;
        // What the program says about itself to its updater; tests hand in
        // a loopback feed and their own key.
        UpdateBundle updates = UpdateBundle::builtIn();
        // Where the keyless web services live; tests point them at a peer.
        std::optional<WebServiceAddresses> webServices;
        // TLS of MCP and OAuth traffic; tests trust only their own CA.
        std::optional<QSslConfiguration> connectorTls;
    };

    explicit ShellComposition(QObject* parent = nullptr);
    explicit ShellComposition(Options options, QObject* parent = nullptr);
    ~ShellComposition() override;

    AppServices services();
    // Joins what needs the delegate (the home window's menu, the crash
    // card's sign-in); call once the delegate exists.
    void attach(AppDelegate& delegate);

    QQmlEngine& engine() { return m_engine; }
    HomeWindowPanel& home() { return m_home; }
    // The access checks the settings window counts.
    SetupAccess& setupAccess();
    // The settings window's page table.
    SettingsPages settingsPages() const;
    // The browser sign-in the settings window's Connectors page gets.
    MCPAuth::SignIn& connectorSignIn();
    CrashReports& crashReports();
    TrayStatusItem* tray() const;
    // The cards of jobs (the job-finished notice among them).
    JobCardsComposition& jobCards() const { return *m_jobCards; }
    ActionsComposition& actions() const { return *m_actions; }
    ScreenComposition& screen() const { return *m_screen; }
    TalkComposition& talk() const { return *m_talk; }
    VoiceComposition& voice() const { return *m_voice; }
    OnboardingComposition& onboarding() const { return *m_onboarding; }
    SettingsComposition& settings() const { return *m_settings; }

    // A short notice: the tray's bubble, or the home window without a tray.
    void notify(const QString& text);
    // A Talk hold or a dictation take ends the notch tour (the welcome area
    // is made after dictation's).
    void stopNotchTour();
    // Once the shell is up: says once that nothing will be saved when the
    // data folder is read-only, naming the folder.
    void noticeReadOnlyDataFolder();
    static QString readOnlyNotice(const QString& folder);

    // Lends the hotkeys to the recorder while it records a shortcut.
    static std::function<void(std::function<void(HotkeyMonitor::Capture)>, std::function<void()>)>
    shortcutRecorderHooks(ShortcutRecorder& recorder);

private:
    // What the areas reach of the delegate, which is made after them: each
    // does nothing, or answers none, until attach().
    struct DelegateHooks {
        std::function<void(SettingsNavigation::Tab)> showSettings;
        std::function<void()> requestQuit;
        std::function<bool()> onCall;
        // The assistant when the delegate made it; `assistant` makes it.
        std::function<AssistantController*()> existingAssistant;
        std::function<AssistantController*()> assistant;
        std::function<MeetingDetector*()> detector;
        // A recording's page of the local server, once the delegate has one.
        std::function<std::optional<QUrl>(const QUuid&)> watchPage;
    };

    // The desktop's services, before anything reads the store or the network.
    void makeBackends();
    void makeAreas(const UpdateBundle& updates);
    // The boards once they are built, else none.
    BoardManager* boardManager() const;
    void provideShell(AppServices& services);

    Options m_options;
    QQmlEngine m_engine;
    DelegateHooks m_hooks;
    WebServiceAddresses m_webServices;

    // The platform's backends.
    std::unique_ptr<platform::FileTrash> m_trash;
    std::unique_ptr<platform::KeyboardLayout> m_keyboard;
    std::unique_ptr<platform::AudioDeviceService> m_audio;
    std::unique_ptr<platform::DesktopAppearance> m_desktop;
    std::unique_ptr<platform::KeychainService> m_keychain;
    std::unique_ptr<platform::InputAccess> m_input;
    // Our own synthetic keys, so that the key watch lets them pass.
    platform::PostedKeys m_postedKeys;
    std::unique_ptr<platform::StreamVolumes> m_streamVolumes;
    std::unique_ptr<platform::FocusStatus> m_focusStatus;
    std::unique_ptr<FocusMonitor> m_focus;
    std::unique_ptr<platform::SpeechRecognitionService> m_speech;
    std::unique_ptr<platform::FrontApps> m_frontApps;
    std::unique_ptr<platform::ScreenCapture> m_screenCapture;
    std::unique_ptr<platform::WindowList> m_windowList;
    std::unique_ptr<platform::DisplayList> m_displayList;
    std::unique_ptr<platform::AccessibilityTree> m_accessibilityTree;
    std::unique_ptr<platform::TextRecognizer> m_textRecognizer;
    std::unique_ptr<platform::LocaleDateFormat> m_dates;
    std::unique_ptr<platform::TrayHost> m_trayHost;
    std::unique_ptr<platform::X11PointerWatch> m_pointer;
    std::unique_ptr<platform::X11DragWatch> m_drags;
    std::unique_ptr<platform::X11OverlayShaping> m_shaping;
    std::unique_ptr<KeyCardDesktops> m_keyCardDesktops;
    std::unique_ptr<platform::KeyPoster> m_keyPoster;
    std::unique_ptr<platform::ActiveWindow> m_activeWindow;
    std::unique_ptr<platform::TextFields> m_textFields;
    std::unique_ptr<platform::FileLauncher> m_fileLauncher;
    std::unique_ptr<platform::FolderIcons> m_folderIcons;
    std::unique_ptr<platform::AppLauncher> m_appLauncher;
    std::unique_ptr<platform::MusicPlayer> m_spotify;
    std::unique_ptr<platform::AudioTags> m_audioTags;
    std::unique_ptr<platform::DefaultApps> m_defaultApps;
    std::unique_ptr<platform::Calendar> m_calendar;
    std::unique_ptr<platform::MediaFiles> m_media;
    std::unique_ptr<platform::SystemAudioTap> m_systemAudio;
    std::unique_ptr<platform::ProcessList> m_processes;
    std::unique_ptr<platform::OnDeviceModel> m_onDeviceModel;
    std::unique_ptr<platform::AudioOut> m_voiceOut;
    // Voice samples play apart from the voice.
    std::unique_ptr<platform::AudioOut> m_sampleOut;
    std::unique_ptr<platform::AudioRenderOut> m_cueOut;
    std::unique_ptr<platform::AudioRenderOut> m_musicOut;
    std::unique_ptr<platform::SpeechSynthesizer> m_noticeSynthesizer;
    std::unique_ptr<platform::SpeechSynthesizer> m_systemVoice;
    // One session state for the shell's wake watch and the scheduled work.
    std::unique_ptr<platform::SessionState> m_session;
    std::unique_ptr<platform::DesktopNotifications> m_notifications;
    // The desktop's own palette, before the shell draws its windows light.
    QPalette m_desktopPalette;
    HomeWindowPanel m_home;

    // The areas, in the order they are built.
    std::unique_ptr<CloudComposition> m_cloud;
    std::unique_ptr<VoiceComposition> m_voice;
    std::unique_ptr<ScreenComposition> m_screen;
    std::unique_ptr<ConnectorsComposition> m_connectors;
    std::unique_ptr<ActionsComposition> m_actions;
    std::unique_ptr<HelpersComposition> m_helpers;
    std::unique_ptr<JobsComposition> m_jobs;
    std::unique_ptr<SkillsComposition> m_skills;
    std::unique_ptr<JobPageComposition> m_jobPage;
    std::unique_ptr<HelperViewsComposition> m_helperViews;
    std::unique_ptr<ResultsComposition> m_results;
    std::unique_ptr<ServerComposition> m_server;
    std::unique_ptr<BrowserSetupComposition> m_browserSetup;
    std::unique_ptr<NotchComposition> m_notch;
    std::unique_ptr<DictationComposition> m_dictation;
    std::unique_ptr<CardsComposition> m_cards;
    std::unique_ptr<JobCardsComposition> m_jobCards;
    std::unique_ptr<ConnectorOffersComposition> m_connectorOffers;
    std::unique_ptr<SuggestionsComposition> m_suggestions;
    std::unique_ptr<UpdatesComposition> m_updates;
    std::unique_ptr<MeetingsUiComposition> m_meetingsUi;
    std::unique_ptr<SettingsComposition> m_settings;
    std::unique_ptr<OnboardingComposition> m_onboarding;
    std::unique_ptr<WindowsComposition> m_windows;
    std::unique_ptr<PanelsComposition> m_panels;
    std::unique_ptr<BoardsComposition> m_boards;
    std::unique_ptr<SketchesComposition> m_sketches;
    std::unique_ptr<LibraryComposition> m_library;
    std::unique_ptr<GuidesComposition> m_guides;
    std::unique_ptr<IslandComposition> m_island;
    std::unique_ptr<TalkComposition> m_talk;
    std::unique_ptr<MeetingsComposition> m_meetings;
    std::unique_ptr<RecordingsComposition> m_recordings;

    QPointer<AppDelegate> m_delegate;
};

} // namespace vimsel
