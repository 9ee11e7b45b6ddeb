#include "app/ShellComposition.h"

#include "app/AppDelegate.h"
#include "app/CrashReports.h"
#include "app/MenuActions.h"
#include "app/TrayStatusItem.h"
#include "app/WakeWatcher.h"
#include "app/views/CardPanel.h"
#include "app/views/ShellWindows.h"
#include "cloud/PromptBundle.h"
#include "cloud/VimselCloud.h"
#include "platform/focus/LinuxFocusStatus.h"
#include "platform/input/X11InputAccess.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/audio/QtAudioOut.h"
#include "platform/audio/QtAudioRenderOut.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/OnDeviceSpeech.h"
#include "store/BrandFonts.h"
#include "store/Connectivity.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/FocusMonitor.h"
#include "store/KeyCaps.h"
#include "store/Keychain.h"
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
    , m_home(m_engine)
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    m_keychain = std::make_unique<platform::SecretServiceKeychain>();
    Keychain::install(m_keychain.get());
    m_input = std::make_unique<platform::X11InputAccess>();
    auto focusStatus = std::make_unique<platform::LinuxFocusStatus>();
    m_focus = std::make_unique<FocusMonitor>(*focusStatus);
    m_focusStatus = std::move(focusStatus);
    installFocusMonitor(m_focus.get());
    m_speech = std::make_unique<platform::PocketSphinxRecognitionService>();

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
    m_cloud = std::make_unique<VimselCloud>(context);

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
// output; the sounds folder of the program's resources is optional.
void ShellComposition::makeVoice()
{
    const QString sounds = QStringLiteral(":/vimsel/Sounds");
    platform::Clock& clock = platform::Clock::system();
    m_outputDevices = std::make_unique<platform::PulseAudioDeviceService>();
    m_voiceOut = std::make_unique<platform::QtAudioOut>(24'000, 1, m_outputDevices.get());
    ElevenVoice::Dependencies voice;
    voice.cloud = m_cloud.get();
    voice.network = &m_voiceNetwork;
    voice.output = m_voiceOut.get();
    voice.clock = &clock;
    voice.speechSpeed = [] { return Store::shared().settings().speechSpeed; };
    m_voice = std::make_unique<ElevenVoice>(voice);

    m_cueOut = std::make_unique<platform::QtAudioRenderOut>(m_outputDevices.get());
    SoundCuePlayer::Dependencies cues;
    cues.output = m_cueOut.get();
    cues.clock = &clock;
    cues.soundLevel = [] { return Store::shared().settings().soundLevel; };
    cues.stayQuiet = [] { return shouldStayQuiet(); };
    cues.soundsFolder = sounds;
    m_cues = std::make_unique<SoundCuePlayer>(cues);

    m_musicOut = std::make_unique<platform::QtAudioRenderOut>(m_outputDevices.get());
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
    installFocusMonitor(nullptr);
    Keychain::install(nullptr);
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
    auto tray = std::make_unique<TrayStatusItem>([this] { return m_desktop.prefersDark(); });
    m_tray = tray.get();
    if (!tray->available()) {
        diagnosticLog(QStringLiteral("launch: the desktop has no system tray; showing the home window"));
        m_home.model().setNote(QStringLiteral(
            "The system tray is missing on this desktop, so Vimsel lives in this window."));
        m_home.show(true, HomePanel::Page::Home);
    }
    return tray;
}

AppServices ShellComposition::services()
{
    AppServices s;
    s.store = &Store::shared();
    s.preferences = &Preferences::shared();
    s.cloud = m_cloud.get();
    s.inputAccess = m_input.get();

    const auto notifier = [this](const QString& text) { notify(text); };
    s.makeDictation = [notifier](Store&) { return std::make_unique<unavailable::Dictation>(notifier); };
    s.makeMeetingRecorder = [](Store&) { return std::make_unique<unavailable::Meetings>(); };
    s.makeVideoRecorder = [](Store&) { return std::make_unique<unavailable::Video>(); };
    s.makePipeline = [](Store&) { return std::make_unique<unavailable::Pipeline>(); };
    s.makeLibraryServer = [](Store&, RecordingPipeline&) { return std::make_unique<unavailable::Library>(); };
    s.makeDetector = [](Store&, MeetingRecorder&) { return std::make_unique<unavailable::Detector>(); };
    s.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };
    s.makeTabReceiver = [](Store&) { return std::make_unique<unavailable::TabRecordings>(); };
    s.makeAssistant = [notifier](Store&) { return std::make_unique<unavailable::Assistant>(notifier); };
    s.makeRoutines = [](Store&, AssistantController&) { return std::make_unique<unavailable::Quiet>(); };
    s.makeHotkeys = [] { return std::make_unique<unavailable::Hotkeys>(); };
    s.makeStatusItem = [this] { return makeStatusItem(); };
    s.makeWindows = [this](SettingsNavigation& navigation) {
        ShellWindows::Inputs in;
        in.engine = &m_engine;
        in.navigation = &navigation;
        in.preferences = &Preferences::shared();
        in.store = &Store::shared();
        in.tourMusic = m_music.get();
        in.makeOnboardingFlow = [this]() -> std::unique_ptr<OnboardingFlow> { return nullptr; };
        in.requestFocusAuthorization = [] { requestFocusAuthorization(); };
        in.pointer = [] { return QCursor::pos(); };
        in.setRegular = [this](bool regular) {
            // The taskbar entry of "showInDock" is the home window.
            const bool dock = Preferences::shared().boolValue(QStringLiteral("showInDock"));
            if (regular && dock)
                m_home.showInTaskbar();
        };
        return std::make_unique<ShellWindows>(in);
    };

    s.notch = &m_cards;
    s.updater = &m_updater;
    s.whatsNew = &m_silent;
    s.homePanel = &m_home;
    s.connectorSuggestions = &m_quiet;
    s.meetingCountdown = &m_quiet;
    s.skillResearch = &m_quiet;
    s.virtualNotch = &m_quiet;
    s.browserSetup = &m_silent;
    s.notchDrop = &m_quiet;
    s.helperDock = &m_quiet;
    s.stickyCards = &m_silent;
    s.peepPrompt = &m_silent;
    s.jobs = &m_silent;
    s.daySuggestions = &m_suggestions;
    s.suggestionOffer = &m_silent;
    s.memory = &m_silent;
    s.textPrompt = m_typedQuestion.get();
    s.companionCursor = &m_silent;
    s.talkAI = &m_silent;
    s.drawingBoard = &m_silent;
    s.screenOverlay = &m_silent;
    s.clearTray = &m_silent;
    s.handOff = &m_silent;
    s.resultCard = &m_silent;
    s.suggestionStrip = &m_silent;
    s.meetingLinks = m_links.get();
    s.meetingRecovery = &m_recovery;
    s.recordingRecovery = &m_recovery;
    s.notesExport = &m_silent;
    s.tourMusic = m_music.get();
    s.soundCues = m_cues.get();
    s.naturalVoice = m_voice.get();

    s.checkPreviousLaunch = [this] { m_crashReports->checkPreviousLaunch(); };
    s.markCleanExit = [this] { m_crashReports->markCleanExit(); };
    s.registerBrandFonts = [] { registerBrandFonts(); };
    s.startConnectivity = [] { Connectivity::State::shared().start(); };
    s.isOnline = [] { return Connectivity::isOnline(); };
    s.requestFocusAuthorization = [] { requestFocusAuthorization(); };
    s.loadPromptBundle = [this] { m_promptBundle->loadCache(); };
    s.prepareSpeech = [this](QString locale) -> QCoro::Task<> {
        co_await prepareOnDeviceSpeech(*m_speech, std::move(locale), false);
    };
    s.setShortcutRecorderHooks = shortcutRecorderHooks(ShortcutRecorder::shared());
    s.talkKeyCaps = [](const Settings& settings) {
        return shortcutKeyCaps(ShortcutAction::talk, settings).value_or(QStringList());
    };
    s.onDeviceModelAvailable = [] { return false; };
    // Linux grants the microphone to every application of the user.
    s.microphoneStatus = [] { return 3; };
    s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    s.pointer = [] { return QCursor::pos(); };
    s.watchWake = [this](std::function<void()> woke) {
        m_wake = std::make_unique<WakeWatcher>(std::move(woke));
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
    m_home.model().onPick = [weak](const MenuRow& row) {
        if (weak)
            weak->menuActions().perform(row);
    };
}

} // namespace vimsel
