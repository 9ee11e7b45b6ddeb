#pragma once

#include "app/AppServices.h"
#include "app/HotkeyDispatch.h"
#include "app/MeetingHooks.h"
#include "app/MenuActions.h"
#include "kit/mark/OrbMark.h"
#include "kit/surface/SettingsNavigation.h"
#include "store/Settings.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QQuickWindow;

namespace vimsel {

// The application delegate: owns the long-lived controllers, builds and
// starts every service in one fixed order when launching finishes, joins
// them with callbacks, and takes the quit path. Main thread only.
class AppDelegate : public QObject,
                    public HotkeyDispatch::Host,
                    public MeetingHooks::Host,
                    public MenuActions::Host {
    Q_OBJECT

public:
    // How long the work a launch puts after the first window waits for that
    // window's first frame at most.
    static constexpr int firstFrameWaitMs = 1000;

    explicit AppDelegate(AppServices services, QObject* parent = nullptr);
    ~AppDelegate() override;

    const AppServices& services() const { return m_services; }
    Store& store() override { return *m_services.shell.store; }
    const Settings& settings() const override;

    // Made on first use and kept for the life of the delegate.
    DictationController& controller() override;
    MeetingRecorder& meetings() override;
    MeetingVideoRecorder& video() override;
    RecordingPipeline& pipeline() override;
    LibraryServer& library() override;
    MeetingDetector& detector() override;
    MeetingVideoDirector& videoDirector() override;
    TabRecordingReceiver& tabReceiver() override;
    AssistantController& assistant() override;
    // The assistant when it was made already, else none (never makes it);
    // none once the delegate is going, while its members are destroyed.
    const AssistantController* existingAssistant() const { return m_leaving ? nullptr : m_assistant.get(); }
    // True from the start of the destructor: what a member's teardown runs
    // (an audio sink's stop runs events) must not reach the others.
    bool leaving() const { return m_leaving; }
    RoutineRunner& routines();
    // Whether the meeting detector, once made, reports a call.
    bool onCall() const { return m_detector && m_detector->reportsCall(); }
    HotkeyMonitor& hotkeys() override { return *m_hotkeys; }
    SettingsNavigation& navigation() { return m_navigation; }
    WindowHost& windows() override { return *m_windows; }
    StatusItem* statusItem() { return m_statusItem.get(); }
    HotkeyDispatch& hotkeyDispatch() { return *m_hotkeyDispatch; }
    MenuActions& menuActions() { return *m_menuActions; }
    MeetingHooks& meetingHooks() { return *m_meetingHooks; }
    QObject* flowBar() { return m_flowBar.get(); }

    // Launch, in the fixed order; once.
    void applicationDidFinishLaunching();
    // The quit path: waits for a meeting being recorded to be saved, then
    // writes the settings, marks a clean exit and ends the event loop.
    void requestQuit() override;
    // Writes the settings and marks a clean exit; once.
    void applicationWillTerminate();
    bool terminated() const { return m_terminated; }

    void showSettings(SettingsNavigation::Tab tab) override;
    // The keyring answered for a name the main thread could not wait for:
    // a sign-in token found after launch refreshes the account then.
    void keychainAnswered(const QString& name);
    void showWelcome() override;
    Q_INVOKABLE void showOnboardingAgain();

    // The tray item, its state following what it shows.
    void installStatusItem();
    void updateStatusIcon(std::optional<DictationController::Phase> phase = std::nullopt);
    std::optional<OrbMark::MenuBarState> statusIconState() const { return m_statusIconState; }
    void tapStarted() override { updateStatusIcon(); }
    // The state the tray shows for a phase: dictation first, then a meeting,
    // then a missing permission.
    static OrbMark::MenuBarState menuBarState(const DictationController::Phase& phase, bool meeting,
                                              bool tapInstalled);

    void scheduleFocusRequest(int attempt);
    bool isPointerAtNotch();
    void pointerMoved();
    // What the menu reads when it opens.
    MenuInputs menuInputs();

Q_SIGNALS:
    // The event loop may end now.
    void quitReady();
    // Something the menu shows changed (dictation, a meeting, the settings,
    // the account, an update).
    void menuInputsChanged();
    // The first window drew its first frame (or a second passed without
    // one): what a launch leaves until then may start. Once.
    void firstWindowDrawn();

private:
    // Launch: The brand fonts, the light look, the Focus request and the ink.
    void applyLook();
    // Launch: The shared services and the timers of the features that run by themselves.
    void startServices();
    // Launch: The hooks between services.
    void joinServices();
    // Launch: Delayed work and the morning brief after a wake.
    void scheduleLaterWork();
    // Launch: The tray item, the controllers and the island bar, the shortcuts.
    void buildControllers();
    // Launch: The account and prompts, typed questions, routines, the pointer watch.
    void startAccountAndTalk();
    // Launch: Recovery, the meeting hooks, video retention.
    void restoreMeetings();
    // Launch: The hotkeys, then the subscriptions to settings and state.
    void startListening();
    // Launch: The microphone request, onboarding notices, and the window to show.
    void finishLaunch();
    // Launch: What the first window does not need, once it is shown.
    void startAfterFirstWindow();
    // The last Qt Quick top-level window shown and not minimised, if any.
    static QQuickWindow* lastShownWindow();
    // Runs `work` after `ms` unless the delegate is going or gone.
    void later(int ms, std::function<void()> work);
    // Runs `work` once, at `window`'s first frame or after firstFrameWaitMs.
    void afterFirstFrame(QQuickWindow* window, std::function<void()> work);
    void subscribe();
    void watchStatusInputs();
    void applySettings(const Settings& settings, bool first);
    // The companion cursor and the recogniser's language, once the first
    // window is drawn.
    void applyAfterFirstWindow(const Settings& settings);
    QCoro::Task<> refreshAccountAndMemory();
    QCoro::Task<> stopMeetingThenQuit();
    void applyVideoRetention();
    void runNotchDwell();

    AppServices m_services;
    SettingsNavigation m_navigation;
    bool m_leaving = false;
    // The context of the delegate's timed work: it goes first, so that none
    // of that work runs among members already destroyed.
    std::unique_ptr<QObject> m_waiting = std::make_unique<QObject>();
    std::unique_ptr<HotkeyMonitor> m_hotkeys;
    std::unique_ptr<WindowHost> m_windows;

    std::unique_ptr<DictationController> m_controller;
    std::unique_ptr<MeetingRecorder> m_meetings;
    std::unique_ptr<MeetingVideoRecorder> m_video;
    std::unique_ptr<RecordingPipeline> m_pipeline;
    std::unique_ptr<LibraryServer> m_library;
    std::unique_ptr<MeetingDetector> m_detector;
    std::unique_ptr<MeetingVideoDirector> m_videoDirector;
    std::unique_ptr<TabRecordingReceiver> m_tabReceiver;
    std::unique_ptr<AssistantController> m_assistant;
    std::unique_ptr<RoutineRunner> m_routines;
    std::unique_ptr<QObject> m_flowBar;
    std::unique_ptr<StatusItem> m_statusItem;

    std::unique_ptr<MeetingHooks> m_meetingHooks;
    std::unique_ptr<MenuActions> m_menuActions;
    // Calls into the menu's actions.
    std::unique_ptr<HotkeyDispatch> m_hotkeyDispatch;

    QTimer m_retentionTimer;
    QTimer m_notchDwell;
    bool m_statusIconMeeting = false;
    std::optional<OrbMark::MenuBarState> m_statusIconState;
    std::optional<Settings> m_lastSettings;
    std::optional<bool> m_lastCompanionCursor;
    bool m_firstWindowDrawn = false;
    std::optional<QString> m_lastLocaleID;
    // A take has recorded since launch.
    bool m_speechHeard = false;
    bool m_launched = false;
    bool m_accountRefreshed = false;
    bool m_quitting = false;
    bool m_terminated = false;
};

} // namespace vimsel
