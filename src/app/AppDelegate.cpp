#include "app/AppDelegate.h"

#include "app/HotkeyDispatch.h"
#include "app/LaunchSteps.h"
#include "app/MeetingHooks.h"
#include "app/MenuActions.h"
#include "app/api/AppNotifications.h"
#include "cloud/CloudService.h"
#include "jobs/api/ScreenStepRunner.h"
#include "kit/overlay/OverlayStacking.h"
#include "notch/api/NotchGeometry.h"
#include "platform/InputAccess.h"
#include "screen/api/InkName.h"
#include "store/DiagnosticLog.h"
#include "store/Keychain.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QQuickWindow>
#include <QScreen>

namespace vimsel {

namespace {

using PhaseKind = DictationController::Phase::Kind;
using StateKind = AssistantController::State::Kind;

CompanionCursor::Mode cursorMode(StateKind state)
{
    switch (state) {
    case StateKind::thinking:
    case StateKind::agent:
        return CompanionCursor::Mode::thinking;
    case StateKind::answer:
    case StateKind::walkthrough:
    case StateKind::confirm:
    case StateKind::question:
        return CompanionCursor::Mode::speaking;
    case StateKind::listening:
        return CompanionCursor::Mode::listening;
    case StateKind::agentFailed:
    case StateKind::message:
    case StateKind::idle:
        return CompanionCursor::Mode::idle;
    }
    return CompanionCursor::Mode::idle;
}

template <typename T, typename Make>
T& lazily(std::unique_ptr<T>& slot, Make make)
{
    if (!slot)
        slot = make();
    return *slot;
}

// `work` as a callable that runs it the first time only.
std::function<void()> runOnce(std::function<void()> work)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    return [pending] {
        if (!*pending)
            return;
        const std::function<void()> due = std::move(*pending);
        *pending = nullptr;
        due();
    };
}

} // namespace

AppDelegate::AppDelegate(AppServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.shell.after) {
        m_services.shell.after = [](int ms, QObject* context, std::function<void()> work) {
            QTimer::singleShot(ms, context, std::move(work));
        };
    }
    m_hotkeys = m_services.dictation.makeHotkeys();
    m_windows = m_services.shell.makeWindows(m_navigation);
    m_meetingHooks = std::make_unique<MeetingHooks>(*this, MeetingHooks::Services::from(m_services), *this);
    m_menuActions = std::make_unique<MenuActions>(*this, MenuActions::Services::from(m_services), *this);
    m_hotkeyDispatch = std::make_unique<HotkeyDispatch>(*this, HotkeyDispatch::Services::from(m_services),
                                                        *m_menuActions, *this);
    m_notchDwell.setSingleShot(true);
    m_notchDwell.setInterval(140);
    connect(&m_notchDwell, &QTimer::timeout, this, [this] { runNotchDwell(); });
}

AppDelegate::~AppDelegate()
{
    m_leaving = true;
    m_waiting.reset();
    // The hooks point into the controllers; drop them first.
    m_hotkeys->handler = nullptr;
    m_hotkeys->shortcutHandler = nullptr;
    m_hotkeys->shortcutCancel = nullptr;
    m_hotkeys->capture = nullptr;
    m_hotkeys->isActive = nullptr;
    // The overlays outlive the delegate: they no longer reach the monitor.
    QObject::disconnect(&OverlayStacking::shared(), nullptr, this, nullptr);
}

const Settings& AppDelegate::settings() const
{
    return m_services.shell.store->settings();
}

DictationController& AppDelegate::controller()
{
    return lazily(m_controller, [this] { return m_services.dictation.makeController(store()); });
}

MeetingRecorder& AppDelegate::meetings()
{
    return lazily(m_meetings, [this] { return m_services.meetings.makeRecorder(store()); });
}

MeetingVideoRecorder& AppDelegate::video()
{
    return lazily(m_video, [this] { return m_services.meetings.makeVideoRecorder(store()); });
}

RecordingPipeline& AppDelegate::pipeline()
{
    return lazily(m_pipeline, [this] { return m_services.recordings.makePipeline(store()); });
}

LibraryServer& AppDelegate::library()
{
    return lazily(m_library, [this] { return m_services.server.makeLibraryServer(store(), pipeline()); });
}

MeetingDetector& AppDelegate::detector()
{
    return lazily(m_detector, [this] { return m_services.meetings.makeDetector(store(), meetings()); });
}

MeetingVideoDirector& AppDelegate::videoDirector()
{
    return lazily(m_videoDirector, [this] { return m_services.meetings.makeVideoDirector(video()); });
}

TabRecordingReceiver& AppDelegate::tabReceiver()
{
    return lazily(m_tabReceiver, [this] { return m_services.meetings.makeTabReceiver(store()); });
}

AssistantController& AppDelegate::assistant()
{
    return lazily(m_assistant, [this] { return m_services.talk.makeAssistant(store()); });
}

RoutineRunner& AppDelegate::routines()
{
    return lazily(m_routines, [this] { return m_services.results.makeRoutines(store(), assistant()); });
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;
    applyLook();
    startServices();
    LaunchSteps::mark("services");
    joinServices();
    scheduleLaterWork();
    buildControllers();
    LaunchSteps::mark("controllers");
    startAccountAndTalk();
    restoreMeetings();
    startListening();
    LaunchSteps::mark("hotkeys");
    finishLaunch();
    LaunchSteps::mark("first window made");
    startAfterFirstWindow();
}

void AppDelegate::applyLook()
{
    const AppServices& s = m_services;
    // 1–2: the brand fonts; every window is drawn light.
    if (s.shell.registerBrandFonts)
        s.shell.registerBrandFonts();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setPalette(app->style()->standardPalette());

    // 3–4
    if (settings().hasCompletedOnboarding && settings().quietInFocus)
        scheduleFocusRequest(0);
    setCurrentInkName(settings().inkTheme);
}

void AppDelegate::startServices()
{
    const AppServices& s = m_services;
    QPointer<AppDelegate> weak(this);
    // 5–8: the result deck, the notch stack following the assistant, the
    // crash check and the updater.
    if (s.results.createResultDeck)
        s.results.createResultDeck();
    s.notch.stack->watch(assistant());
    if (s.shell.checkPreviousLaunch)
        s.shell.checkPreviousLaunch();
    s.updates.updater->start();

    // 9–11
    later(1000, [weak] {
        if (weak)
            weak->menuActions().applyCaptureVisibility();
    });
    s.connectors.connectorSuggestions->start();
    s.connectors.skillResearch->start();
    s.panels.stickyCards->load();
}

void AppDelegate::joinServices()
{
    const AppServices& s = m_services;
    QPointer<AppDelegate> weak(this);
    // 12–15: the hooks between services.
    s.panels.peepPrompt->watch(detector());
    s.meetings.meetingCountdown->watch([weak]() -> MeetingDetector* { return weak ? weak->m_detector.get() : nullptr; });
    setScreenStepRunner([weak](const QString& task, bool confirmRisky,
                               std::function<void(bool, const QString&)> completion) {
        if (!weak) {
            completion(false, QStringLiteral("Vimsel isn't ready"));
            return;
        }
        weak->assistant().runAgent(task, confirmRisky, std::move(completion));
    });
    s.jobs.manager->onProgress = [weak](const QUuid&, const QString& line) {
        if (weak)
            weak->assistant().showJobProgress(line);
    };
    s.results.daySuggestions->onReady = [weak](const QList<DaySuggestion>& suggestions) {
        if (weak && weak->services().results.suggestionOffer)
            weak->services().results.suggestionOffer->show(suggestions);
    };
    s.results.daySuggestions->start();
}

void AppDelegate::scheduleLaterWork()
{
    const AppServices& s = m_services;
    QPointer<AppDelegate> weak(this);
    // 16–18: delayed work and the morning brief after a wake.
    later(3000, [weak] {
        if (!weak)
            return;
        weak->services().updates.whatsNew->showIfUpdated();
        weak->assistant().offerInterruptedQuestion();
    });
    // Never over the welcome of a user who has not finished it.
    const auto brief = [weak] {
        if (weak && weak->settings().hasCompletedOnboarding && !weak->windows().isVisible(WindowHost::Window::welcome))
            weak->services().notch.homePanel->showMorningBrief();
    };
    later(6000, brief);
    if (s.shell.watchWake) {
        s.shell.watchWake([weak, brief] {
            if (weak)
                weak->later(2000, brief);
        });
    }
}

void AppDelegate::buildControllers()
{
    const AppServices& s = m_services;
    // 19–21: the tray item, the controllers and the island bar, the shortcuts.
    installStatusItem();
    controller();
    meetings();
    video();
    detector();
    videoDirector();
    assistant();
    if (s.island.makeFlowBar)
        m_flowBar = s.island.makeFlowBar({controller(), store(), meetings(), video(), detector(),
                                   videoDirector(), assistant(), s.jobs.manager});
    m_hotkeyDispatch->configureShortcuts();
}

void AppDelegate::startAccountAndTalk()
{
    const AppServices& s = m_services;
    QPointer<AppDelegate> weak(this);
    // 22–26
    if (s.cloud.service && s.cloud.service->storedToken()) {
        m_accountRefreshed = true;
        refreshAccountAndMemory();
    }
    if (s.cloud.loadPromptBundle)
        s.cloud.loadPromptBundle();
    s.screen.textPrompt->onSubmit = [weak](const QString& text) {
        if (weak)
            weak->assistant().askTyped(text);
    };
    routines().start();
    if (s.shell.watchPointer) {
        s.shell.watchPointer([weak] {
            if (weak)
                weak->pointerMoved();
        });
    }
}

void AppDelegate::restoreMeetings()
{
    const AppServices& s = m_services;
    // 27–29: recovery, the meeting hooks, video retention.
    m_meetingHooks->recover(s.meetings.meetingRecovery ? s.meetings.meetingRecovery->recoverInterrupted(store())
                                              : std::nullopt);
    m_meetingHooks->install();
    applyVideoRetention();
    m_retentionTimer.setInterval(21600 * 1000);
    connect(&m_retentionTimer, &QTimer::timeout, this, &AppDelegate::applyVideoRetention);
    m_retentionTimer.start();
}

void AppDelegate::startListening()
{
    // 30–31
    m_hotkeyDispatch->configureTriggers();
    m_hotkeyDispatch->startHotkeys();

    // 32–34: subscriptions.
    subscribe();
    watchStatusInputs();
}

void AppDelegate::finishLaunch()
{
    const AppServices& s = m_services;
    // 35–37
    if (settings().hasCompletedOnboarding && s.shell.microphoneStatus && s.shell.microphoneStatus() == 0 &&
        s.shell.requestMicrophone)
        s.shell.requestMicrophone();
    connect(&AppNotifications::shared(), &AppNotifications::showOnboarding, this,
            &AppDelegate::showOnboardingAgain);

    // 38: last, the window to show, if any.
    if (!settings().hasCompletedOnboarding) {
        showWelcome();
    } else if (!m_hotkeys->tapInstalled() && !m_hotkeys->canStartLater()) {
        // Nothing Settings offers gives the key watch here (a Wayland
        // session): said once, instead of opening Settings at every launch.
        if (s.shell.notify)
            s.shell.notify(m_hotkeys->startError().isEmpty()
                               ? QStringLiteral("Dictation keys can't be watched on this desktop.")
                               : m_hotkeys->startError());
    } else if (!(s.shell.inputAccess && s.shell.inputAccess->trusted())) {
        showSettings(SettingsNavigation::Tab::permissions);
    }
}

void AppDelegate::startAfterFirstWindow()
{
    // The home window standing in for a missing tray, the drawn notch, the
    // notch's drop targets, the helpers' rail, the island bar and the
    // companion cursor each make a window and its scene (all but the first
    // on every screen), the browser extension's copy is checked file by
    // file, the meeting countdown's first read opens the calendar's
    // libraries, and the network watch loads the system's backend: the
    // largest parts of a launch. They
    // wait for the window shown last to draw its first frame, the stand-in then
    // behind that window. With no window shown, the stand-in is the first
    // window: it comes at the event loop's next turn and the rest waits for
    // its first frame.
    // Once a quit is asked for, none of it starts.
    QPointer<AppDelegate> weak(this);
    const auto rest = [weak] {
        if (!weak || weak->m_quitting)
            return;
        const AppServices& s = weak->services();
        weak->m_firstWindowDrawn = true;
        Q_EMIT weak->firstWindowDrawn();
        if (!weak)
            return;
        weak->applyAfterFirstWindow(weak->settings());
        s.notch.virtualNotch->start();
        s.server.browserSetup->refreshCopy();
        s.notch.notchDrop->start();
        s.meetings.meetingCountdown->start();
        s.helpers.helperDock->start();
        if (s.shell.startConnectivity)
            s.shell.startConnectivity();
        // It reads whether the machine is online.
        s.actions.talkAI->prewarmOffline();
        if (s.island.prepareFlowBar)
            s.island.prepareFlowBar();
    };
    const auto showStandIn = [weak](bool behind) {
        if (weak && !weak->m_quitting
            && hookFilled(bool(weak->m_services.shell.showTrayStandIn), "app: app delegate", "show tray stand in"))
            weak->m_services.shell.showTrayStandIn(behind);
    };
    if (QQuickWindow* shown = lastShownWindow()) {
        afterFirstFrame(shown, [rest, showStandIn] {
            LaunchSteps::mark("first frame");
            showStandIn(true);
            rest();
        });
        return;
    }
    later(0, [weak, rest, showStandIn] {
        if (!weak)
            return;
        showStandIn(false);
        const auto drawn = [rest] {
            LaunchSteps::mark("first frame");
            rest();
        };
        if (QQuickWindow* shown = weak->lastShownWindow())
            weak->afterFirstFrame(shown, drawn);
        else
            drawn();
    });
}

QQuickWindow* AppDelegate::lastShownWindow()
{
    QQuickWindow* shown = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A minimised one ("showInDock") is never drawn.
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible() && quick->windowState() != Qt::WindowMinimized)
            shown = quick;
    }
    return shown;
}

void AppDelegate::later(int ms, std::function<void()> work)
{
    if (m_waiting)
        m_services.shell.after(ms, m_waiting.get(), std::move(work));
}

void AppDelegate::afterFirstFrame(QQuickWindow* window, std::function<void()> work)
{
    // A second at most, for a window that is never exposed.
    const std::function<void()> run = runOnce(std::move(work));
    connect(window, &QQuickWindow::frameSwapped, m_waiting.get(), run, Qt::SingleShotConnection);
    later(firstFrameWaitMs, run);
}

void AppDelegate::subscribe()
{
    // Each delivers its current value at once.
    applySettings(settings(), true);
    connect(m_services.shell.store, &Store::settingsChanged, this,
            [this] { applySettings(settings(), false); });
    auto followAssistant = [this] {
        if (hookFilled(bool(m_services.screen.companionCursor), "app: app delegate", "companion cursor"))
            m_services.screen.companionCursor->setMode(cursorMode(assistant().state().kind));
    };
    followAssistant();
    connect(&assistant(), &AssistantController::stateChanged, this, followAssistant);
    connect(&controller(), &DictationController::phaseChanged, this, [this] {
        if (controller().phase().kind == PhaseKind::recording)
            m_speechHeard = true;
    });
}

void AppDelegate::applySettings(const Settings& current, bool first)
{
    if (!first && m_lastSettings && *m_lastSettings == current)
        return;
    m_lastSettings = current;
    m_hotkeys->triggers = current.triggerKeys();
    m_hotkeys->shortcuts = current.customShortcuts;
    m_hotkeys->refresh();
    applyAfterFirstWindow(current);
}

void AppDelegate::applyAfterFirstWindow(const Settings& current)
{
    if (!m_firstWindowDrawn)
        return;
    if (m_lastCompanionCursor != current.companionCursor) {
        m_lastCompanionCursor = current.companionCursor;
        if (hookFilled(bool(m_services.screen.companionCursor), "app: app delegate", "companion cursor"))
            m_services.screen.companionCursor->setEnabled(current.companionCursor);
    }
    if (m_lastLocaleID != current.localeID) {
        m_lastLocaleID = current.localeID;
        // The recogniser's model (about 70 MiB) loads when a take first
        // needs it, on the take's thread while the user speaks; once one
        // take was heard, a new language is loaded ahead of the next.
        // Runs on its own; nothing waits for it or reads its outcome.
        if (m_speechHeard && hookFilled(bool(m_services.speech.prepare), "app: app delegate", "prepare"))
            m_services.speech.prepare(current.localeID);
    }
}

void AppDelegate::watchStatusInputs()
{
    auto refresh = [this] {
        m_statusIconMeeting = meetings().isRecording() ||
                              video().state() != MeetingVideoRecorder::State::idle;
        updateStatusIcon(controller().phase());
    };
    refresh();
    connect(&controller(), &DictationController::phaseChanged, this, refresh);
    connect(&meetings(), &MeetingRecorder::recordingChanged, this, refresh);
    connect(&video(), &MeetingVideoRecorder::stateChanged, this, refresh);

    // Everything the menu reads: its rows follow these changes.
    const auto menuChanged = [this] { Q_EMIT menuInputsChanged(); };
    connect(&controller(), &DictationController::phaseChanged, this, menuChanged);
    connect(&meetings(), &MeetingRecorder::recordingChanged, this, menuChanged);
    connect(&video(), &MeetingVideoRecorder::stateChanged, this, menuChanged);
    connect(&store(), &Store::settingsChanged, this, menuChanged);
    if (hookFilled(bool(m_services.cloud.service), "app: app delegate", "service"))
        connect(m_services.cloud.service, &CloudService::accountChanged, this, menuChanged);
    if (hookFilled(bool(m_services.updates.updater), "app: app delegate", "updater"))
        connect(m_services.updates.updater, &AppUpdater::changed, this, menuChanged);
}

void AppDelegate::keychainAnswered(const QString& name)
{
    const AppServices& s = m_services;
    if (!m_launched || m_accountRefreshed || name != QLatin1String(Keychain::accountTokenName) || !s.cloud.service
        || !s.cloud.service->storedToken())
        return;
    m_accountRefreshed = true;
    refreshAccountAndMemory();
}

QCoro::Task<> AppDelegate::refreshAccountAndMemory()
{
    QPointer<AppDelegate> weak(this);
    CloudService* cloud = m_services.cloud.service;
    std::function<QCoro::Task<>()> pullMemory = m_services.cloud.pullMemory;
    (void)co_await cloud->refreshAccount();
    if (!weak)
        co_return;
    if (pullMemory)
        co_await pullMemory();
}

void AppDelegate::applyVideoRetention()
{
    store().applyVideoRetention();
}

void AppDelegate::installStatusItem()
{
    if (m_statusItem)
        return;
    m_statusItem = m_services.shell.makeStatusItem();
    m_statusItem->setState(OrbMark::MenuBarState::Ready);
    QPointer<AppDelegate> weak(this);
    m_statusItem->buildMenu = [weak]() -> QList<MenuRow> {
        if (!weak)
            return {};
        return StatusMenuModel::build(weak->menuInputs());
    };
    m_statusItem->onPick = [weak](const MenuRow& row) {
        if (weak)
            weak->menuActions().perform(row);
    };
    // Phases, meetings and the tap call updateStatusIcon() as they change.
}

OrbMark::MenuBarState AppDelegate::menuBarState(const DictationController::Phase& phase,
                                                bool meeting, bool tapInstalled)
{
    if (phase.kind == PhaseKind::recording)
        return OrbMark::MenuBarState::Dictating;
    if (phase.kind == PhaseKind::processing)
        return OrbMark::MenuBarState::Writing;
    if (meeting)
        return OrbMark::MenuBarState::Recording;
    if (!tapInstalled)
        return OrbMark::MenuBarState::Permission;
    return OrbMark::MenuBarState::Ready;
}

void AppDelegate::updateStatusIcon(std::optional<DictationController::Phase> phase)
{
    const DictationController::Phase current = phase ? *phase : controller().phase();
    const OrbMark::MenuBarState state =
        menuBarState(current, m_statusIconMeeting, m_hotkeys->tapInstalled());
    if (m_statusIconState == state)
        return;
    m_statusIconState = state;
    if (m_statusItem)
        m_statusItem->setState(state);
}

MenuInputs AppDelegate::menuInputs()
{
    const AppServices& s = m_services;
    MenuInputs in;
    in.settings = settings();
    // Key caps name the trigger really pressed here.
    if (const QList<TriggerKey> used = m_hotkeys->triggersInUse(); !used.isEmpty())
        in.settings.triggerKey = used.first();
    in.accountLoaded = s.cloud.service && s.cloud.service->hasAccount();
    in.signedIn = s.cloud.service && s.cloud.service->storedToken().has_value();
    in.phase = controller().phase();
    in.handsFree = controller().handsFree();
    in.lastResult = controller().lastResult();
    MeetingRecorder& recorder = meetings();
    in.meetingRecording = recorder.isRecording();
    in.meetingPaused = recorder.isPaused();
    in.appHint = recorder.appHint;
    in.meetingElapsed = recorder.elapsed(QDateTime::currentDateTimeUtc());
    in.tapInstalled = m_hotkeys->tapInstalled();
    in.tapProblem = m_hotkeys->startError();
    in.online = s.shell.isOnline ? s.shell.isOnline() : true;
    in.onDeviceModelAvailable = s.actions.onDeviceModelAvailable && s.actions.onDeviceModelAvailable();
    if (s.updates.updater) {
        in.updaterStarted = s.updates.updater->started();
        in.waitingVersion = s.updates.updater->waitingVersion();
        in.updateChecking = s.updates.updater->checking();
        in.canCheckForUpdates = s.updates.updater->canCheck();
    }
    if (s.talk.talkKeyCaps)
        in.talkKeyCaps = s.talk.talkKeyCaps(in.settings);
    return in;
}

void AppDelegate::scheduleFocusRequest(int attempt)
{
    QPointer<AppDelegate> weak(this);
    later(attempt == 0 ? 20000 : 30000, [weak, attempt] {
        if (!weak)
            return;
        const bool quiet = !weak->controller().isBusy() && weak->assistant().isIdle() &&
                           !weak->meetings().isRecording();
        if (quiet) {
            if (weak->services().shell.requestFocusAuthorization)
                weak->services().shell.requestFocusAuthorization();
            return;
        }
        if (attempt <= 19)
            weak->scheduleFocusRequest(attempt + 1);
    });
}

bool AppDelegate::isPointerAtNotch()
{
    if (!assistant().isIdle() || controller().phase().kind != PhaseKind::idle)
        return false;
    const QPoint pointer = m_services.shell.pointer ? m_services.shell.pointer() : QPoint();
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->geometry().contains(pointer)) {
            screen = candidate;
            break;
        }
    }
    if (!screen)
        return false;
    // Linux screens have no camera housing: only a drawn notch counts.
    if (!settings().virtualNotch)
        return false;
    const QRectF notch = notchRect(*screen);
    const double line = notch.top() + 0.6 * notch.height();
    return pointer.y() < line &&
           std::abs(pointer.x() - notch.center().x()) < std::max(notch.width() / 2, 110.0);
}

void AppDelegate::pointerMoved()
{
    if (!isPointerAtNotch()) {
        m_notchDwell.stop();
        return;
    }
    if (!m_notchDwell.isActive())
        m_notchDwell.start();
}

void AppDelegate::runNotchDwell()
{
    if (!isPointerAtNotch())
        return;
    JobManager* jobs = m_services.jobs.manager;
    const bool jobsToShow = jobs && (jobs->hasRunningJobs() || jobs->hasRecentlyFinished());
    if (jobsToShow || !settings().quickPeek)
        m_services.notch.homePanel->show(false, HomePanel::Page::Home);
    else
        assistant().showHoldHint();
}

void AppDelegate::showSettings(SettingsNavigation::Tab tab)
{
    m_windows->showSettings(tab);
}

void AppDelegate::showWelcome()
{
    m_windows->showWelcome();
}

void AppDelegate::showOnboardingAgain()
{
    showWelcome();
}

void AppDelegate::requestQuit()
{
    if (m_quitting || m_terminated)
        return;
    m_quitting = true;
    if (!meetings().isRecording()) {
        applicationWillTerminate();
        return;
    }
    stopMeetingThenQuit();
}

QCoro::Task<> AppDelegate::stopMeetingThenQuit()
{
    QPointer<AppDelegate> weak(this);
    // No time limit: the meeting is saved and handed on first.
    co_await meetings().stop();
    if (weak)
        weak->applicationWillTerminate();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_services.shell.store->saveSettings();
    m_services.shell.store->flush();
    if (hookFilled(bool(m_services.shell.preferences), "app: app delegate", "preferences"))
        m_services.shell.preferences->flush();
    // A downloaded update goes in place for the next start.
    if (hookFilled(bool(m_services.updates.updater), "app: app delegate", "updater"))
        m_services.updates.updater->installAtQuit();
    if (hookFilled(bool(m_services.shell.markCleanExit), "app: app delegate", "mark clean exit"))
        m_services.shell.markCleanExit();
    Q_EMIT quitReady();
}

} // namespace vimsel
