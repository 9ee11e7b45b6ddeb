#include "app/ShellComposition.h"

#include "app/AppDelegate.h"
#include "app/CrashReports.h"
#include "app/MenuActions.h"
#include "app/TrayStatusItem.h"
#include "app/views/CardPanel.h"
#include "app/views/ShellWindows.h"
#include "cloud/CloudThreadFoldAI.h"
#include "cloud/MemorySync.h"
#include "cloud/PromptBundle.h"
#include "cloud/PromptTemplates.h"
#include "cloud/VimselCloud.h"
#include "kit/BrandFonts.h"
#include "kit/mark/ReduceMotion.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/audio/QtAudioOut.h"
#include "platform/audio/QtAudioRenderOut.h"
#include "platform/connectivity/LinuxNetworkPathMonitor.h"
#include "platform/desktop/PortalDesktopAppearance.h"
#include "platform/focus/LinuxFocusStatus.h"
#include "platform/input/X11InputAccess.h"
#include "platform/keyboard/XkbKeyboardLayout.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "platform/trash/XdgFileTrash.h"
#include "platform/wake/LogindWakeSignals.h"
#include "speech/AudioDevice.h"
#include "platform/tray/LinuxTrayHost.h"
#include "speech/OnDeviceSpeech.h"
#include "store/Connectivity.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/FocusMonitor.h"
#include "store/KeyCaps.h"
#include "store/KeyNames.h"
#include "store/Keychain.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "store/QuietPolicy.h"
#include "store/ShortcutRecorder.h"
#include "store/Store.h"
#include "voice/ElevenVoice.h"
#include "voice/SoundCuePlayer.h"
#include "voice/TourMusicPlayer.h"
#include "voice/VoicePace.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>

namespace vimsel {

ShellComposition::ShellComposition(QObject* parent)
    : QObject(parent)
    , m_desktopPalette(QGuiApplication::palette())
    , m_home(m_engine)
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    // The desktop's services, before anything reads the store or the network.
    m_trash = std::make_unique<platform::XdgFileTrash>();
    Store::installTrash(*m_trash);
    Connectivity::install(std::make_unique<platform::LinuxNetworkPathMonitor>());
    m_keyboard = platform::XkbKeyboardLayout::forDisplay();
    if (!m_keyboard)
        diagnosticLog(QStringLiteral("launch: no X keyboard layout; key names fall back to their codes"));
    installKeyboardLayout(m_keyboard.get());
    m_audio = std::make_unique<platform::PulseAudioDeviceService>();
    AudioDevice::install(m_audio.get());
    m_desktop = std::make_unique<platform::PortalDesktopAppearance>();
    connect(m_desktop.get(), &platform::DesktopAppearance::changed, this,
            [this] { setReduceMotion(m_desktop->reducesMotion()); });

    m_keychain = std::make_unique<platform::SecretServiceKeychain>();
    // The main thread never waits for the keyring; the sign-in token is
    // asked for at once so that it is cached by the time the menu opens.
    Keychain::Options keychain;
    keychain.uiThread = thread();
    keychain.prefetch = {QString::fromLatin1(Keychain::accountTokenName)};
    keychain.answered = [this](const QString& name) {
        if (m_delegate)
            m_delegate->keychainAnswered(name);
    };
    Keychain::install(m_keychain.get(), keychain);
    m_input = std::make_unique<platform::X11InputAccess>();
    auto focusStatus = std::make_unique<platform::LinuxFocusStatus>();
    m_focus = std::make_unique<FocusMonitor>(*focusStatus);
    m_focusStatus = std::move(focusStatus);
    installFocusMonitor(m_focus.get());
    QuietSources quiet;
    quiet.preferences = [] { return QuietPreferences::from(Store::shared().settings()); };
    quiet.onCall = [this] { return m_delegate && m_delegate->onCall(); };
    quiet.focusState = [] { return currentFocusState(); };
    installQuietSources(std::move(quiet));
    m_speech = std::make_unique<platform::PocketSphinxRecognitionService>();
    m_trayHost = std::make_unique<platform::LinuxTrayHost>();

    CloudContext context;
    context.cloudURL = [] { return Store::shared().settings().cloudURL; };
    context.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    context.engines = [] { return EngineChoice::of(Store::shared().settings()); };
    context.setEngines = [](const EngineChoice& engines) {
        Settings settings = Store::shared().settings();
        engines.applyTo(settings);
        Store::shared().setSettings(settings);
    };
    context.preferences = &Preferences::shared();
    context.elevenVoiceID = [] { return Store::shared().settings().elevenVoiceID; };
    context.vimselVoice = [] { return Store::shared().settings().vimselVoice; };
    context.setElevenVoiceID = [](const QString& id) {
        Settings settings = Store::shared().settings();
        settings.elevenVoiceID = id;
        Store::shared().setSettings(settings);
    };
    context.pullMemory = [this]() -> QCoro::Task<> { return m_memorySync->pullFromCloud(); };
    context.cancelMemoryPush = [this] { m_memorySync->cancelPush(); };
    m_cloud = std::make_unique<VimselCloud>(context);

    m_foldAI = std::make_unique<CloudThreadFoldAI>(*m_cloud, [](const QString& id) {
        return PromptTemplates::builtIn().render(id);
    });
    Memory::Services memory{dataFolderPath(), Preferences::shared(), {}, m_foldAI.get(), {}};
    memory.memoryEnabled = [] { return Store::shared().settings().memoryEnabled; };
    m_memory = std::make_unique<Memory>(memory);
    m_memorySync = std::make_unique<MemorySync>(MemorySync::Services{*m_memory, *m_cloud});

    PromptBundle::Context prompts;
    prompts.cloudURL = [] { return Store::shared().settings().cloudURL; };
    prompts.token = [this] { return m_cloud->storedToken(); };
    prompts.directory = dataFolderPath();
    prompts.keys = PromptKeys::builtIn();
    m_promptBundle = std::make_unique<PromptBundle>(prompts);
    makeVoice();

    CrashReports::Dependencies crash;
    crash.cloud = m_cloud.get();
    crash.notch = &m_cards;
    crash.makePanel = [this](CrashReports& reports) -> QWindow* {
        auto* panel = new CardPanel(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/CrashReportCard.qml")),
                                    {{QStringLiteral("reports"), QVariant::fromValue(&reports)}}, &m_cards);
        if (!panel->error().isEmpty())
            diagnosticLog(QStringLiteral("launch: the crash card failed to load: ") + panel->error().simplified());
        return panel;
    };
    crash.versionText = [this] { return m_updater.versionText(); };
    crash.openAccountSettings = [this] {
        if (m_delegate)
            m_delegate->showSettings(SettingsNavigation::Tab::account);
    };
    m_crashReports = std::make_unique<CrashReports>(CrashReportFiles(dataFolderPath()), crash);

    m_typedQuestion = std::make_unique<unavailable::TypedQuestion>([this](const QString& t) { notify(t); });
    m_links = std::make_unique<unavailable::Links>([this] {
        if (m_delegate)
            m_delegate->showSettings(SettingsNavigation::Tab::meetings);
    });
}

// The natural voice, the sound cues and the tour music, each on its own
// output that follows the sound server's default; the sounds folder of the
// program's resources is optional.
void ShellComposition::makeVoice()
{
    const QString sounds = QStringLiteral(":/vimsel/Sounds");
    platform::Clock& clock = platform::Clock::system();
    m_voiceOut = std::make_unique<platform::QtAudioOut>(24'000, 1, m_audio.get());
    ElevenVoice::Dependencies voice;
    voice.cloud = m_cloud.get();
    voice.network = &m_voiceNetwork;
    voice.output = m_voiceOut.get();
    voice.clock = &clock;
    voice.speechSpeed = [] { return Store::shared().settings().speechSpeed; };
    m_voice = std::make_unique<ElevenVoice>(voice);

    m_cueOut = std::make_unique<platform::QtAudioRenderOut>(m_audio.get());
    SoundCuePlayer::Dependencies cues;
    cues.output = m_cueOut.get();
    cues.clock = &clock;
    cues.soundLevel = [] { return Store::shared().settings().soundLevel; };
    cues.stayQuiet = [] { return shouldStayQuiet(); };
    cues.soundsFolder = sounds;
    m_cues = std::make_unique<SoundCuePlayer>(cues);

    m_musicOut = std::make_unique<platform::QtAudioRenderOut>(m_audio.get());
    TourMusicPlayer::Dependencies music;
    music.output = m_musicOut.get();
    music.clock = &clock;
    music.pace = &VoicePace::shared();
    music.voiceBusy = [this] { return !m_voice->isEmpty(); };
    music.assistantListening = [this] {
        const AssistantController* assistant = m_delegate ? m_delegate->existingAssistant() : nullptr;
        return assistant && assistant->state().kind == AssistantController::State::Kind::listening;
    };
    music.loadMuted = [] { return Store::shared().settings().onboardingMusicMuted; };
    music.storeMuted = [](bool muted) {
        Settings settings = Store::shared().settings();
        settings.onboardingMusicMuted = muted;
        Store::shared().setSettings(settings);
    };
    music.soundsFolder = sounds;
    m_music = std::make_unique<TourMusicPlayer>(music);
}

ShellComposition::~ShellComposition()
{
    installQuietSources({});
    installFocusMonitor(nullptr);
    Keychain::install(nullptr);
    AudioDevice::install(nullptr);
    installKeyboardLayout(nullptr);
}

void ShellComposition::notify(const QString& text)
{
    if (m_tray && m_tray->available()) {
        m_tray->notify(text);
        return;
    }
    m_home.model().showMessage(text);
}

std::unique_ptr<StatusItem> ShellComposition::makeStatusItem()
{
    auto tray = std::make_unique<TrayStatusItem>([this] { return m_desktop->prefersDark(); },
                                                 [this] { return TrayInk::choose(*m_trayHost, m_desktopPalette); });
    m_tray = tray.get();
    connect(m_desktop.get(), &platform::DesktopAppearance::changed, m_tray, &TrayStatusItem::refreshInk);
    if (!tray->available()) {
        diagnosticLog(QStringLiteral("launch: the desktop has no system tray; showing the home window"));
        m_home.model().setTrayMissing(true);
        m_home.show(true, HomePanel::Page::Home);
    }
    return tray;
}

AppServices ShellComposition::services()
{
    AppServices s;
    s.shell.store = &Store::shared();
    s.shell.preferences = &Preferences::shared();
    s.cloud.service = m_cloud.get();
    s.shell.inputAccess = m_input.get();

    const auto notifier = [this](const QString& text) { notify(text); };
    s.dictation.makeController = [notifier](Store&) { return std::make_unique<unavailable::Dictation>(notifier); };
    s.meetings.makeRecorder = [](Store&) { return std::make_unique<unavailable::Meetings>(); };
    s.meetings.makeVideoRecorder = [](Store&) { return std::make_unique<unavailable::Video>(); };
    s.recordings.makePipeline = [](Store&) { return std::make_unique<unavailable::Pipeline>(); };
    s.server.makeLibraryServer = [](Store&, RecordingPipeline&) { return std::make_unique<unavailable::Library>(); };
    s.meetings.makeDetector = [](Store&, MeetingRecorder&) { return std::make_unique<unavailable::Detector>(); };
    s.meetings.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };
    s.meetings.makeTabReceiver = [](Store&) { return std::make_unique<unavailable::TabRecordings>(); };
    s.talk.makeAssistant = [notifier](Store&) { return std::make_unique<unavailable::Assistant>(notifier); };
    s.results.makeRoutines = [](Store&, AssistantController&) { return std::make_unique<unavailable::Quiet>(); };
    s.dictation.makeHotkeys = [] { return std::make_unique<unavailable::Hotkeys>(); };
    s.shell.makeStatusItem = [this] { return makeStatusItem(); };
    s.shell.makeWindows = [this](SettingsNavigation& navigation) {
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.preferences = &Preferences::shared();
        in.store = &Store::shared();
        in.tourMusic = m_music.get();
        in.makeOnboardingFlow = [this]() -> std::unique_ptr<OnboardingFlow> { return nullptr; };
        in.requestFocusAuthorization = [] { requestFocusAuthorization(); };
        in.pointer = [] { return QCursor::pos(); };
        in.quit = [this] {
            if (m_delegate)
                m_delegate->requestQuit();
        };
        in.setRegular = [this](bool regular) {
            // The taskbar entry of "showInDock" is the home window.
            const bool dock = Preferences::shared().boolValue(QStringLiteral("showInDock"));
            if (regular && dock)
                m_home.showInTaskbar();
        };
        return std::make_unique<ShellWindows>(in);
    };

    s.notch.stack = &m_cards;
    s.updates.updater = &m_updater;
    s.updates.whatsNew = &m_silent;
    s.notch.homePanel = &m_home;
    s.connectors.connectorSuggestions = &m_quiet;
    s.meetings.meetingCountdown = &m_quiet;
    s.connectors.skillResearch = &m_quiet;
    s.notch.virtualNotch = &m_quiet;
    s.server.browserSetup = &m_silent;
    s.notch.notchDrop = &m_quiet;
    s.helpers.helperDock = &m_quiet;
    s.panels.stickyCards = &m_silent;
    s.panels.peepPrompt = &m_silent;
    s.jobs.manager = &m_silent;
    s.results.daySuggestions = &m_suggestions;
    s.results.suggestionOffer = &m_silent;
    s.screen.textPrompt = m_typedQuestion.get();
    s.screen.companionCursor = &m_silent;
    s.actions.talkAI = &m_silent;
    s.screen.drawingBoard = &m_silent;
    s.screen.screenOverlay = &m_silent;
    s.panels.clearTray = &m_silent;
    s.panels.handOff = &m_silent;
    s.cards.resultCard = &m_silent;
    s.cards.suggestionStrip = &m_silent;
    s.meetings.meetingLinks = m_links.get();
    s.meetings.meetingRecovery = &m_recovery;
    s.recordings.recordingRecovery = &m_recovery;
    s.recordings.notesExport = &m_silent;
    s.voice.tourMusic = m_music.get();
    s.voice.soundCues = m_cues.get();
    s.voice.naturalVoice = m_voice.get();

    s.shell.checkPreviousLaunch = [this] { m_crashReports->checkPreviousLaunch(); };
    s.shell.markCleanExit = [this] { m_crashReports->markCleanExit(); };
    s.shell.registerBrandFonts = [] { registerBrandFonts(); };
    s.shell.startConnectivity = [] { Connectivity::State::shared().start(); };
    s.shell.isOnline = [] { return Connectivity::isOnline(); };
    s.shell.requestFocusAuthorization = [] { requestFocusAuthorization(); };
    s.cloud.loadPromptBundle = [this] { m_promptBundle->loadCache(); };
    s.cloud.pullMemory = [this]() -> QCoro::Task<> { return m_memorySync->pullFromCloud(); };
    s.speech.prepare = [this](QString locale) -> QCoro::Task<> {
        co_await prepareOnDeviceSpeech(*m_speech, std::move(locale), false);
    };
    s.shell.setShortcutRecorderHooks = shortcutRecorderHooks(ShortcutRecorder::shared());
    s.talk.talkKeyCaps = [](const Settings& settings) {
        return shortcutKeyCaps(ShortcutAction::talk, settings).value_or(QStringList());
    };
    s.actions.onDeviceModelAvailable = [] { return false; };
    // Linux grants the microphone to every application of the user.
    s.shell.microphoneStatus = [] { return 3; };
    s.shell.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.shell.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    s.shell.pointer = [] { return QCursor::pos(); };
    s.shell.watchWake = [this](std::function<void()> woke) {
        m_wake = std::make_unique<platform::LogindWakeSignals>();
        connect(m_wake.get(), &platform::WakeSignals::woke, this, std::move(woke));
    };
    return s;
}

std::function<void(std::function<void(HotkeyMonitor::Capture)>, std::function<void()>)>
ShellComposition::shortcutRecorderHooks(ShortcutRecorder& recorder)
{
    QPointer<ShortcutRecorder> weak(&recorder);
    return [weak](std::function<void(HotkeyMonitor::Capture)> begin, std::function<void()> end) {
        if (!weak)
            return;
        weak->setBeginCapture([begin](ShortcutRecorder::Completion completion) {
            begin([completion](const std::optional<ShortcutTrigger>& trigger) { completion(trigger); });
        });
        weak->setEndCapture(std::move(end));
    };
}

void ShellComposition::attach(AppDelegate& delegate)
{
    m_delegate = &delegate;
    QPointer<AppDelegate> weak(&delegate);

    m_home.model().buildMenu = [weak]() -> QList<MenuRow> {
        if (!weak)
            return {};
        return StatusMenuModel::build(weak->menuInputs());
    };
    connect(&delegate, &AppDelegate::menuInputsChanged, &m_home.model(), &HomeModel::refresh);
    m_home.model().onPick = [weak](const MenuRow& row) {
        if (weak)
            weak->menuActions().perform(row);
    };
    WindowKeys::Actions keys;
    keys.quit = [weak] {
        if (weak)
            weak->requestQuit();
    };
    keys.openSettings = [weak] {
        if (weak)
            weak->showSettings(SettingsNavigation::Tab::home);
    };
    m_home.setKeys(keys);
}

} // namespace vimsel
