#include "app/ShellComposition.h"

#include "actions/documents/AccessibleFileManagerView.h"
#include "actions/documents/AccessibleFocusedDocument.h"
#include "actions/documents/ActiveDocument.h"
#include "actions/documents/PictureRecognizer.h"
#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "actions/guides/LessonPlayer.h"
#include "actions/offline/OfflineTalk.h"
#include "actions/sketch/SketchLines.h"
#include "actions/sketch/SketchReview.h"
#include "app/AppDelegate.h"
#include "app/CrashReports.h"
#include "app/MenuActions.h"
#include "app/TrayStatusItem.h"
#include "app/views/ShellWindows.h"
#include "cards/AnswerCard.h"
#include "cards/CalendarAdd.h"
#include "cards/ResultCardModel.h"
#include "cards/WebLookupService.h"
#include "cloud/AccountTranscriber.h"
#include "cloud/CloudThreadFoldAI.h"
#include "cloud/MemorySync.h"
#include "cloud/PromptBundle.h"
#include "platform/SafeFileOpener.h"
#include "platform/calendar/EdsCalendar.h"
#include "platform/launcher/GioDefaultApps.h"
#include "platform/launcher/GioAppLauncher.h"
#include "platform/launcher/XdgFileLauncher.h"
#include "platform/ondevicemodel/UnavailableOnDeviceModel.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/capture/X11ScreenCapture.h"
#include "platform/displays/QtDisplayList.h"
#include "platform/textrecognition/TesseractRecognizer.h"
#include "platform/windows/X11WindowList.h"
#include "screen/ScreenReader.h"
#include "kit/OffMainThread.h"
#include "talk/JobTalk.h"
#include "talk/JobsFromTalk.h"
#include "talk/PromptExtras.h"
#include "talk/TalkLinePerformer.h"
#include "talk/TalkReply.h"
#include "talk/TalkStream.h"
#include "kit/mark/ReduceMotion.h"
#include "notch/CardStack.h"
#include "notch/HomePanelController.h"
#include "notch/KeyCardDesktops.h"
#include "notch/NotchCardPanel.h"
#include "notch/NotchCardPresenter.h"
#include "notch/NotchDropTargets.h"
#include "notch/NotchMarks.h"
#include "notch/NotchKit.h"
#include "notch/LaunchChips.h"
#include "notch/NotchRim.h"
#include "notch/NotchSurface.h"
#include "notch/ScreenSpace.h"
#include "screen/Companion.h"
#include "screen/InkStage.h"
#include "screen/InkStageOverlay.h"
#include "screen/MarkOverlay.h"
#include "actions/reply/ApplicationFinder.h"
#include "actions/reply/MusicLine.h"
#include "actions/reply/ReplyDispatcher.h"
#include "kit/BootClockTimer.h"
#include "kit/DesktopEntry.h"
#include "dictation/MusicPlayback.h"
#include "screen/Grounding.h"
#include "screen/PenBoard.h"
#include "screen/TypedQuestionPanel.h"
#include "dictation/LiveDictationController.h"
#include "dictation/NoLocalModel.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/accessibility/AtspiTextFields.h"
#include "platform/capture/X11ScreenCapture.h"
#include "platform/dates/IcuLocaleDateFormat.h"
#include "platform/displays/QtDisplayList.h"
#include "platform/textrecognition/TesseractRecognizer.h"
#include "platform/windows/X11WindowList.h"
#include "talk/TalkTurn.h"
#include "talk/WriteFromTalk.h"
#include "actions/agents/DesktopAgents.h"
#include "actions/agents/ReplyDrafter.h"
#include "platform/frontapp/X11FrontApps.h"
#include "platform/input/X11ActiveWindow.h"
#include "platform/input/XTestKeyPoster.h"
#include "panels/PanelSet.h"
#include "speech/RecognizerTranscriber.h"
#include "cloud/PromptTemplates.h"
#include "cloud/VimselCloud.h"
#include "dictation/LiveHotkeyMonitor.h"
#include "dictation/MediaDucker.h"
#include "dictation/SteadyHotkeyClock.h"
#include "island/MakeFlowBar.h"
#include "kit/BrandFonts.h"
#include "kit/mark/ReduceMotion.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/audio/PulseStreamVolumes.h"
#include "platform/audio/QtAudioOut.h"
#include "platform/audio/QtAudioRenderOut.h"
#include "platform/connectivity/LinuxNetworkPathMonitor.h"
#include "platform/desktop/PortalDesktopAppearance.h"
#include "platform/focus/LinuxFocusStatus.h"
#include "platform/input/X11InputAccess.h"
#include "platform/input/X11KeyWatch.h"
#include "platform/keyboard/XkbKeyboardLayout.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/drag/X11DragWatch.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "platform/speechsynth/EspeakSynthesizer.h"
#include "platform/trash/XdgFileTrash.h"
#include "platform/tray/LinuxTrayHost.h"
#include "platform/wake/LogindWakeSignals.h"
#include "speech/AudioDevice.h"
#include "speech/ConversationListener.h"
#include "speech/DescribedError.h"
#include "speech/MicrophoneCapture.h"
#include "speech/MicTrouble.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/RecognizerTranscriber.h"
#include "jobs/AgentLocator.h"
#include "jobs/AgentRunner.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/question/JobQuestionCard.h"
#include "jobs/question/SpokenNotices.h"
#include "cards/SuggestionStripCard.h"
#include "panels/MeetingPromptCue.h"
#include "panels/PlayfulCharacters.h"
#include "panels/ScreenClearTray.h"
#include "panels/TypedReply.h"
#include "talk/SystemVoiceChoice.h"
#include "jobs/JobNotice.h"
#include "jobs/ScreenStepCardLook.h"
#include "jobs/ScreenStepRequest.h"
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
#include "talk/TalkAssistant.h"
#include "voice/ElevenVoice.h"
#include "voice/NaturalLineSpeaker.h"
#include "voice/SoundCuePlayer.h"
#include "voice/TourMusicPlayer.h"
#include "voice/VoicePace.h"

#include <algorithm>

#include <QFileInfo>
#include <QClipboard>
#include <QCursor>
#include <QScreen>
#include <QDesktopServices>
#include <QDir>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QLocale>
#include <QScreen>
#include <QInputMethodEvent>
#include <QTimer>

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
    // Sound that a run ending mid-take left lowered is put back first.
    m_streamVolumes = std::make_unique<platform::PulseStreamVolumes>();
    MediaDucker(*m_streamVolumes, dataFolderPath()).restoreLeftover();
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
    m_frontApps = std::make_unique<platform::X11FrontApps>();
    makeScreenReading();
    m_transcriber = std::make_unique<RecognizerTranscriber>(*m_speech);
    m_takeClock = std::make_unique<SteadyTakeClock>();
    // The file manager's window and the focused document through the
    // accessibility tree; pictures through the screen's text recognition.
    m_fileManagerView = std::make_unique<AccessibleFileManagerView>(*m_accessibilityTree, *m_windowList);
    m_focusedDocument = std::make_unique<AccessibleFocusedDocument>(*m_accessibilityTree, *m_windowList);
    m_activeDocument = std::make_unique<ActiveDocument>(ActiveDocument::Services{
        m_fileManagerView.get(), m_focusedDocument.get(), pictureRecognizer(*m_textRecognizer, 20.0)});
    m_trayHost = std::make_unique<platform::LinuxTrayHost>();
    m_pointer = std::make_unique<platform::X11PointerWatch>(nullptr, &m_postedKeys);
    if (!m_pointer->start())
        diagnosticLog(QStringLiteral("launch: no X input watch; the drawn notch and Escape over the cards stay still"));
    m_drags = std::make_unique<platform::X11DragWatch>();
    m_shaping = std::make_unique<platform::X11OverlayShaping>();
    m_keyCardDesktops = std::make_unique<KeyCardDesktops>(*m_shaping);
    qGuiApp->installEventFilter(m_keyCardDesktops.get());
    m_inkStage = std::make_unique<InkStage>(InkStageOverlay::dependencies(m_shaping.get()));
    InkStageOverlay::followScreens(*m_inkStage);
    m_answerCard = std::make_unique<AnswerCard>(m_engine, platform::Clock::system(),
                                                [](const QUrl& url) { QDesktopServices::openUrl(url); }, m_shaping.get());

    NotchKit::shared().setDark(m_desktop->prefersDark());
    NotchKit::shared().setReduceMotion(m_desktop->reducesMotion());
    connect(m_desktop.get(), &platform::DesktopAppearance::changed, this, [this] {
        NotchKit::shared().setDark(m_desktop->prefersDark());
        NotchKit::shared().setReduceMotion(m_desktop->reducesMotion());
    });
    NotchSurface::Inputs notch;
    notch.engine = &m_engine;
    notch.pointer = m_pointer.get();
    notch.drags = m_drags.get();
    notch.shaping = m_shaping.get();
    notch.virtualNotch = [] { return Store::shared().settings().virtualNotch; };
    notch.reduceMotion = [] { return reduceMotion(); };
    notch.stageFor = [this](const QRectF& frame) -> std::optional<std::pair<QQuickItem*, QPointF>> {
        InkStage::Stage* stage = m_inkStage->stageFor(frame);
        if (!stage)
            return std::nullopt;
        return std::make_pair(stage->root(), stage->bounds().topLeft());
    };
    notch.talkCardHeight = [](const AssistantController::State& state) {
        FlowBarController* island = FlowBarController::current();
        if (island)
            return island->talkCardHeight(state);
        return state.kind == AssistantController::State::Kind::idle ? 0.0 : 42.0;
    };
    // Dropped files go with the next Talk question.
    notch.filesDropped = [this](const QList<QUrl>& files) {
        if (m_talkAssistant)
            m_talkAssistant->filesDropped(files);
        else
            diagnosticLog(QStringLiteral("notch: %1 files dropped, but the assistant is not built").arg(files.size()));
    };
    notch.home.lastAnswer = [this]() -> std::optional<HomeSources::LastAnswer> {
        const std::optional<QString> text = m_talkAssistant ? m_talkAssistant->lastAnswer() : std::nullopt;
        if (!text)
            return std::nullopt;
        return HomeSources::LastAnswer{*text, m_talkAssistant->lastAnswerAt()};
    };
    notch.home.store = &Store::shared();
    notch.home.preferences = &Preferences::shared();
    // Jobs only read the account when one starts.
    makeJobs();
    notch.home.jobs = m_jobs.get();
    notch.home.detector = [this]() -> MeetingDetector* { return m_delegate ? &m_delegate->detector() : nullptr; };
    notch.home.showSettings = [this](SettingsNavigation::Tab tab) {
        if (m_delegate)
            m_delegate->showSettings(tab);
    };
    notch.home.askTyped = [this](const QString& text) {
        if (m_delegate)
            m_delegate->assistant().askTyped(text);
    };
    notch.home.showTypedQuestion = [this] { m_typedQuestion->show(); };
    m_notch = std::make_unique<NotchSurface>(notch);

    MicTrouble::Services mic;
    mic.notch = &m_notch->presenter();
    mic.showGeneralSettings = [this] {
        if (m_delegate)
            m_delegate->showSettings(SettingsNavigation::Tab::general);
    };
    m_micTrouble = std::make_unique<MicTrouble>(mic);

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
    m_notch->home().sources().cloud = m_cloud.get();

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
    makeTalkReply();
    makeVoice();
    makeJobCards();
    WebServiceAddresses webServices;
    webServices.identity = "Vimsel/" + QCoreApplication::applicationVersion().toUtf8();
    m_webLookups = std::make_unique<WebLookupService>(webServices, platform::Clock::system());
    ResultCardModel::Services resultCard;
    resultCard.stack = &m_notch->stack();
    resultCard.cues = m_cues.get();
    resultCard.lookups = m_webLookups.get();
    resultCard.dates = m_dates.get();
    m_defaultApps = std::make_unique<platform::GioDefaultApps>();
    resultCard.openCalendar = [apps = m_defaultApps.get()] { apps->launchDefaultFor(QStringLiteral("text/calendar")); };
    m_calendar = std::make_unique<platform::EdsCalendar>();
    resultCard.addCalendarEvent = [calendar = m_calendar.get()](QString title, QDateTime start,
                                                                std::optional<QDateTime> end,
                                                                std::optional<QString> location) {
        return addCalendarEvent(*calendar, std::move(title), std::move(start), std::move(end), std::move(location));
    };
    resultCard.openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_resultCard = std::make_unique<ResultCardModel>(m_engine, platform::Clock::system(), std::move(resultCard));

    CrashReports::Dependencies crash;
    crash.cloud = m_cloud.get();
    crash.notch = &m_notch->stack();
    crash.makePanel = [this](CrashReports& reports) -> QWindow* {
        auto* panel = new NotchCardPanel(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/CrashReportCard.qml")),
                                         {{QStringLiteral("reports"), QVariant::fromValue(&reports)}});
        QPointer<NotchCardPanel> weak(panel);
        QPointer<CardStack> stack(&m_notch->stack());
        panel->setOnResize([weak, stack](const QSizeF& size) {
            if (weak && stack)
                stack->resize(weak, size);
        });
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

    makeInk();
    makeNotchCards();
    m_links = std::make_unique<unavailable::Links>([this] {
        if (m_delegate)
            m_delegate->showSettings(SettingsNavigation::Tab::meetings);
    });
    makeGuides();
}

// The companion cursor and the drawing board on the ink stage, and the
// typed-question card.
void ShellComposition::makeInk()
{
    const auto pointer = [] { return QPointF(QCursor::pos()); };
    Companion::Dependencies cursor;
    cursor.stage = m_inkStage.get();
    cursor.pointerWatch = m_pointer.get();
    cursor.pointer = pointer;
    cursor.look = [] {
        const Settings settings = Store::shared().settings();
        return Companion::Look{settings.inkTheme, settings.cursorSkin, settings.shakeToDetach};
    };
    cursor.largeCursor = [this] { return m_desktop->cursorSize() >= 36; };
    cursor.playfulCharacters = [] { return playfulCharactersEnabled(Preferences::shared()); };
    cursor.cues = m_cues.get();
    m_companion = std::make_unique<Companion>(cursor);
    // The ink theme and a large desktop pointer are read again when they change.
    connect(m_desktop.get(), &platform::DesktopAppearance::changed, m_companion.get(), &Companion::applySettings);

    PenBoard::Dependencies board;
    board.stage = m_inkStage.get();
    board.pointer = pointer;
    board.refreshClearTray = [this] {
        if (m_clearTray)
            m_clearTray->refresh();
    };
    m_board = std::make_unique<PenBoard>(board);

    MarkOverlay::Dependencies marks;
    marks.stage = m_inkStage.get();
    marks.clock = &platform::Clock::system();
    marks.cursor = m_companion.get();
    marks.board = m_board.get();
    marks.cues = m_cues.get();
    marks.pace = &VoicePace::shared();
    marks.allSounds = [] { return Store::shared().settings().soundLevel == SoundLevel::all; };
    marks.inkName = [] { return Store::shared().settings().inkTheme; };
    // The Clear pill refreshes itself once it is built.
    marks.refreshTray = [this] {
        if (m_clearTray)
            m_clearTray->refresh();
    };
    marks.frontProcess = [this]() -> std::optional<qint64> {
        const std::optional<platform::FrontApps::App> front = m_frontApps->frontmost();
        return front && front->pid > 0 ? std::optional<qint64>(front->pid) : std::nullopt;
    };
    // The active window stands for the app's front window.
    marks.frontWindowFrame = [this](qint64 pid) -> std::optional<QRectF> {
        const std::optional<platform::FrontApps::App> front = m_frontApps->frontmost();
        if (!front || front->pid != pid)
            return std::nullopt;
        const std::optional<QRect> frame = m_frontApps->frame(front->window);
        return frame && frame->width() > 80 ? std::optional<QRectF>(QRectF(*frame)) : std::nullopt;
    };
    marks.currentDesktop = [this] { return m_frontApps->currentDesktop(); };
    marks.ownProcess = QCoreApplication::applicationPid();
    m_overlay = std::make_unique<MarkOverlay>(marks);
    connect(m_pointer.get(), &platform::PointerWatch::buttonPressed, m_overlay.get(), &MarkOverlay::wheelClicked);

    TypedQuestionPanel::Dependencies typed;
    typed.engine = &m_engine;
    m_typedQuestion = std::make_unique<TypedQuestionPanel>(typed);
}

// Talk answers from the account's Talk service, else on this computer's
// language model; Linux has none, so offline turns fail with the cloud's error.
void ShellComposition::makeTalkReply()
{
    m_onDeviceModel = std::make_unique<platform::UnavailableOnDeviceModel>();
    m_offlineTalk = std::make_unique<OfflineTalk>(*m_onDeviceModel);
    TalkStream::Services stream;
    stream.cloud = m_cloud.get();
    stream.systemPrompt = [this](const QString& profile) { return m_promptBundle->talkSystemPrompt(profile); };
    m_talkStream = std::make_unique<TalkStream>(stream);

    TalkReply::Services reply;
    reply.online = [] { return Connectivity::isOnline(); };
    reply.canUseAI = [this] { return m_cloud->canUseAI(); };
    reply.onDeviceUsable = [this] { return m_offlineTalk->isUsable(); };
    reply.answerOffline = [this](QString instructions, QString prompt, TalkReply::TextHandler onText) {
        return m_offlineTalk->reply(std::move(instructions), std::move(prompt), std::move(onText));
    };
    reply.prewarm = [this] { m_offlineTalk->prewarm(); };
    reply.stream = [this](TalkAI::Turn turn, QList<Connector> connectors, bool deeper, bool fast,
                          std::function<void()> onSearch, TalkReply::TextHandler onText) {
        return m_talkStream->stream(std::move(turn), std::move(connectors), deeper, fast, std::move(onSearch),
                                    std::move(onText));
    };
    reply.offlineInstructions = [] { return PromptTemplates::builtIn().render(QStringLiteral("assistant.talk.offline")); };
    reply.log = [](const QString& line) { diagnosticLog(line); };
    m_talkReply = std::make_unique<TalkReply>(reply);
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
    m_naturalSpeaker = std::make_unique<NaturalLineSpeaker>(*m_voice);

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
    // The cards leave the stack while the Clear tray it asks is still there;
    // then the tray goes, and hooks that reach it see it gone.
    m_typedReply.reset();
    m_suggestionStrip.reset();
    m_questionCard.reset();
    m_notch->stack().setTrayHasMarks({});
    m_clearTray.reset();
    installQuietSources({});
    installFocusMonitor(nullptr);
    Keychain::install(nullptr);
    AudioDevice::install(nullptr);
    installKeyboardLayout(nullptr);
}

void ShellComposition::makeJobs()
{
    // The agent program answers its version check on a worker, so that the
    // first job need not wait for it.
    AgentLocator::shared().warmUp();
    BackgroundJobs::Hooks jobs;
    jobs.canUseAgent = [this] { return m_cloud->canUseAgent(); };
    jobs.connectors = [] { return Store::shared().settings().connectors; };
    // A job's output file or its output folder, through the safe opener:
    // nothing that can run is handed to the default application.
    m_fileLauncher = std::make_unique<platform::XdgFileLauncher>();
    m_opener = std::make_unique<platform::SafeFileOpener>(*m_fileLauncher);
    jobs.openPath = [this](const QString& path) {
        const QFileInfo target(path);
        if (target.fileName() == QLatin1String("output"))
            m_opener->showFolder(path);
        else
            m_opener->openFile(target.path(), target.fileName());
        return true;
    };
    jobs.userNotes = [this] {
        return Store::shared().settings().memoryEnabled ? m_memory->readProfile() : QString();
    };
    jobs.parallelJobs = [this] { return m_cloud->account() ? m_cloud->account()->parallelJobs : 1; };
    // The question card comes with the notch, after the jobs.
    jobs.showQuestion = [this](const Job& job, const JobQuestion& question) {
        if (m_questionCard)
            m_questionCard->show(job, question);
    };
    jobs.closeQuestion = [this](const QUuid& job) {
        if (m_questionCard)
            m_questionCard->close(job);
    };
    // The connected apps, connector tokens and tools come with the
    // connectors area; until then runs get no connector servers.
    AgentRunner::Hooks runner;
    runner.signedIn = [this] { return m_cloud->hasAccount(); };
    runner.storedToken = [this] { return m_cloud->storedToken(); };
    runner.apiBase = [] { return Store::shared().settings().cloudURL; };
    runner.agentModel = [this] { return m_cloud->agentModels(); };
    runner.noteAgentFailure = [this](const QString& text) { m_cloud->noteAgentFailure(text); };
    // The finished job's result: Talk may take it into a spoken turn; the
    // notice shows it either way.
    jobs.talkAboutFinishedJob = [this](const Job& job) {
        return m_delegate && m_delegate->existingAssistant()
               && m_delegate->assistant().talkAboutFinishedJob(BackgroundJobs::snapshot(job));
    };
    jobs.showNotice = [this](const Job& job, bool speak) {
        if (m_jobNotice)
            m_jobNotice->show(job, speak);
    };
    jobs.refreshAccount = [this] {
        [](QPointer<VimselCloud> cloud) -> QCoro::Task<> {
            if (cloud)
                (void)co_await cloud->refreshAccount();
        }(QPointer<VimselCloud>(m_cloud.get()));
    };
    m_jobRunner = std::make_unique<AgentRunner>(dataFolderPath(), std::move(runner));
    m_jobs = std::make_unique<BackgroundJobs>(dataFolderPath(), *m_jobRunner, jobs);
}

// The cards under the notch of jobs and Talk: the job question card (read
// aloud by the notice voice), the typed reply and the follow-up strip; and
// the meeting prompt cue.
void ShellComposition::makeNotchCards()
{
    JobQuestionCard::Services card;
    card.stack = &m_notch->stack();
    card.engine = &m_engine;
    card.answer = [this](const QUuid& job, const QString& text) { return m_jobs->answer(job, text); };
    card.heardHook = &TalkAssistant::heardTextHandler();
    card.showBubble = [this](const QString& text, bool readingTime) { m_companion->showBubble(text, readingTime); };
    card.cues = m_cues.get();
    card.traceRim = [this](int times) { m_notch->rim().trace(times); };
    card.voice = m_noticeVoice.get();
    card.speakAnswers = [] { return Store::shared().settings().speakAnswers; };
    card.assistantIdle = [] {
        const TalkAssistant* assistant = TalkAssistant::current();
        return !assistant || assistant->isIdle();
    };
    card.stayQuiet = [] { return shouldStayQuiet(); };
    card.talkKeyCaps = [] { return talkKeyCaps(Store::shared().settings()); };
    card.log = [](const QString& line) { diagnosticLog(line); };
    m_questionCard = std::make_unique<JobQuestionCard>(platform::Clock::system(), card);

    TypedReply::Services reply;
    reply.stack = &m_notch->stack();
    reply.engine = &m_engine;
    reply.cues = m_cues.get();
    reply.preferences = &Preferences::shared();
    reply.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    m_typedReply = std::make_unique<TypedReply>(platform::Clock::system(), reply);

    // Boards and sketches come with their own areas: until then no strip is kept with one.
    SuggestionStripCard::Services strip;
    strip.stack = &m_notch->stack();
    strip.engine = &m_engine;
    strip.boardOrSketchOpen = [] { return false; };
    // An agent task a strip button starts confirms its risky steps.
    strip.askTyped = [](const QString& text) {
        if (TalkAssistant* assistant = TalkAssistant::current())
            assistant->askTyped(text, AssistantController::AskOrigin::suggestionStrip);
    };
    strip.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    strip.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    strip.showBubble = [this](const QString& text, bool readingTime) { m_companion->showBubble(text, readingTime); };
    m_suggestionStrip = std::make_unique<SuggestionStripCard>(strip);

    // Boards and sketches come with their own areas.
    ScreenClearTray::Services tray;
    tray.stack = &m_notch->stack();
    tray.engine = &m_engine;
    tray.shaping = m_shaping.get();
    tray.overlayMarks = [this] { return m_overlay->markCount() > 0; };
    tray.overlayGuide = [this] { return m_overlay->showingGuide(); };
    tray.overlayBounds = [this] { return m_overlay->bounds(); };
    tray.clearOverlay = [this] { m_overlay->clear(); };
    tray.clearAnswerCard = [this] { m_answerCard->close(); };
    tray.closeResultCard = [this] { m_resultCard->close(); };
    tray.hideStrip = [this] { m_suggestionStrip->hide(); };
    tray.drawingMarks = [this] { return m_board->hasMarks(); };
    tray.drawnScreen = [this] { return m_board->drawnScreenFrame(); };
    tray.clearDrawing = [this] { m_board->clear(); };
    tray.island = []() -> std::optional<QRectF> {
        const FlowBarController* island = FlowBarController::current();
        const std::optional<QRectF> frame = island ? island->islandFrame() : std::nullopt;
        return frame ? std::optional<QRectF>(ScreenSpace::current().toYUp(*frame)) : std::nullopt;
    };
    tray.underMouse = [] {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? QRectF(screen->geometry()) : QRectF();
    };
    m_clearTray = std::make_unique<ScreenClearTray>(tray);
    m_notch->stack().setTrayHasMarks([this] { return m_clearTray && m_clearTray->hasMarks(); });

    m_meetingCue = std::make_unique<MeetingPromptCue>(m_cues.get(),
                                                      [] { return playfulCharactersEnabled(Preferences::shared()); });
}

// The screen-step card and the job-finished notice on the notch stack, and
// the voice that reads notices and questions aloud.
void ShellComposition::makeJobCards()
{
    m_noticeSynthesizer = std::make_unique<platform::EspeakSynthesizer>();
    platform::SpeechSynthesizer* synthesizer = m_noticeSynthesizer.get();
    SpokenNotices::Choice choice;
    choice.voiceFor = [synthesizer](const QString& text) {
        const auto voice = SystemVoiceChoice(synthesizer->voices(), QLocale::system().name()).voiceFor(text);
        return voice ? voice->identifier : QString();
    };
    choice.speechSpeed = [] { return Store::shared().settings().speechSpeed; };
    m_noticeVoice = std::make_unique<SpokenNotices>(*synthesizer, choice);

    ScreenStepRequest::Hooks steps;
    steps.storedCount = [this](const QUuid& id) -> std::optional<int> {
        const std::optional<Job> job = m_jobs->job(id);
        return job ? std::optional<int>(job->screenStepsRequested) : std::nullopt;
    };
    steps.deliver = [this](const QUuid& id, const QString& outcome, const QString& ask) {
        return m_jobs->deliverScreenStepOutcome(id, outcome, ask);
    };
    steps.showCard = [this](bool quiet) {
        const auto& item = m_screenSteps->current();
        m_notch->presenter().present(m_screenStepCard.get(),
                                     QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Jobs/qml/ScreenStepCard.qml")),
                                     NotchPresenter::Slot::Step,
                                     item ? item->jobTitle + QStringLiteral(" needs a step") : QString(), {});
        if (quiet)
            return;
        m_cues->play(SoundCues::Cue::needsYou, 1.0);
        m_notch->rim().trace(2);
    };
    steps.hideCard = [this] { m_notch->presenter().dismiss(m_screenStepCard.get()); };
    steps.openSettings = [this] {
        if (m_delegate)
            m_delegate->showSettings(SettingsNavigation::Tab::assistant);
    };
    m_screenSteps = std::make_unique<ScreenStepRequest>(platform::Clock::system(), steps);
    m_screenStepCard = std::make_unique<ScreenStepCardLook>(*m_screenSteps);
    m_jobs->setScreenSteps(m_screenSteps.get());

    JobNotice::Hooks notice;
    notice.speakAnswers = [] { return Store::shared().settings().speakAnswers; };
    notice.quietOnCalls = [] { return Store::shared().settings().quietOnCalls; };
    notice.onCall = [this] { return m_delegate && m_delegate->onCall(); };
    notice.showBubble = [this](const QString& question) {
        if (m_companion)
            m_companion->showBubble(question, true);
    };
    notice.playNeedsYou = [this](double volume) { m_cues->play(SoundCues::Cue::needsYou, volume); };
    notice.assistantIdle = [this] {
        const AssistantController* assistant = m_delegate ? m_delegate->existingAssistant() : nullptr;
        return !assistant || assistant->isIdle();
    };
    notice.notch = &m_notch->presenter();
    notice.cues = m_cues.get();
    notice.traceRim = [this](int times) { m_notch->rim().trace(times); };
    // The job page comes with its own area; until then its files open.
    notice.openPage = [this](const QUuid& id) { m_jobs->openOutput(id); };
    m_jobNotice = std::make_unique<JobNotice>(*m_noticeVoice, notice);
}

void ShellComposition::notify(const QString& text)
{
    if (m_tray && m_tray->available()) {
        m_tray->notify(text);
        return;
    }
    m_home.model().showMessage(text);
}

void ShellComposition::noticeReadOnlyDataFolder()
{
    const Store& store = Store::shared();
    if (store.isReadOnly())
        notify(readOnlyNotice(store.directory()));
}

QString ShellComposition::readOnlyNotice(const QString& folder)
{
    return QStringLiteral("Vimsel can't save to its data folder %1, so changes will be lost when it quits.")
        .arg(QDir::toNativeSeparators(folder));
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

std::unique_ptr<DictationController> ShellComposition::makeDictation(Store& store)
{
    m_cleaner = std::make_unique<Cleaner>(std::make_shared<NoLocalModel>(), m_cloud.get());
    if (!m_keyPoster)
        m_keyPoster = std::make_unique<platform::XTestKeyPoster>(m_postedKeys);
    m_activeWindow = std::make_unique<platform::X11ActiveWindow>();
    m_textFields = std::make_unique<platform::AtspiTextFields>();
    m_inserter = std::make_unique<TextInserter>(TextInserter::Services{
        QGuiApplication::clipboard(), m_keyPoster.get(), m_activeWindow.get(), m_textFields.get()});
    m_paster = std::make_unique<InserterPaster>(*m_inserter);
    m_ducker = std::make_unique<MediaDucker>(*m_streamVolumes, dataFolderPath());
    m_learner = std::make_unique<VocabularyLearner>();
    LiveDictationController::Services s;
    s.store = &store;
    s.cleaner = m_cleaner.get();
    s.paster = m_paster.get();
    s.transcriber = m_transcriber.get();
    s.cloud = m_cloud.get();
    s.cues = m_cues.get();
    s.apps = m_frontApps.get();
    s.clock = m_takeClock.get();
    s.duck = [this](double level) { m_ducker->duck(level); };
    s.restoreMedia = [this] { m_ducker->restore(); };
    s.readSelectedText = [this](std::optional<platform::FrontApps::App> app) {
        return m_inserter->readSelectedText(app ? app->appID : QString());
    };
    s.needsLeadingSpace = [this] { return m_inserter->needsLeadingSpace(); };
    s.prepareLearner = [this, &store]() -> std::function<void(const QString&)> {
        std::shared_ptr<platform::TextField> field = m_inserter->focusedField();
        if (!field)
            return {};
        return [this, field, &store](const QString& text) {
            m_learner->watch([field] { return field->text(); }, text, store);
        };
    };
    s.wordForWord = [] { return Preferences::shared().boolValue(QStringLiteral("dictateWordForWord")); };
    s.ownAppID = QGuiApplication::desktopFileName();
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
        QCoreApplication::sendEvent(focus, &commit);
        return true;
    };
    s.copyToClipboard = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    s.noteSilentTake = [this] { m_micTrouble->noteSilentTake(); };
    s.clearSilentTakes = [this] { m_micTrouble->clearSilences(); };
    auto controller = std::make_unique<LiveDictationController>(std::move(s));
    QPointer<LiveDictationController> learned(controller.get());
    m_learner->onLearned = [learned](const QString& word) {
        if (learned)
            learned->noteLearned(word);
    };
    return controller;
}

AppServices ShellComposition::services()
{
    AppServices s;
    s.shell.store = &Store::shared();
    s.shell.preferences = &Preferences::shared();
    s.cloud.service = m_cloud.get();
    s.shell.inputAccess = m_input.get();

    s.dictation.makeController = [this](Store& store) -> std::unique_ptr<DictationController> {
        return makeDictation(store);
    };
    s.meetings.makeRecorder = [](Store&) { return std::make_unique<unavailable::Meetings>(); };
    s.meetings.makeVideoRecorder = [](Store&) { return std::make_unique<unavailable::Video>(); };
    s.recordings.makePipeline = [](Store&) { return std::make_unique<unavailable::Pipeline>(); };
    s.server.makeLibraryServer = [](Store&, RecordingPipeline&) { return std::make_unique<unavailable::Library>(); };
    s.meetings.makeDetector = [](Store&, MeetingRecorder&) { return std::make_unique<unavailable::Detector>(); };
    s.meetings.makeVideoDirector = [](MeetingVideoRecorder&) { return std::make_unique<unavailable::Director>(); };
    s.meetings.makeTabReceiver = [](Store&) { return std::make_unique<unavailable::TabRecordings>(); };
    s.talk.makeAssistant = [this](Store& store) { return makeAssistant(store); };
    s.results.makeRoutines = [](Store&, AssistantController&) { return std::make_unique<unavailable::Quiet>(); };
    s.dictation.makeHotkeys = [this]() -> std::unique_ptr<HotkeyMonitor> {
        return std::make_unique<LiveHotkeyMonitor>(std::make_unique<SteadyHotkeyClock>(),
                                                   std::make_unique<platform::X11KeyWatch>(&m_postedKeys));
    };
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

    s.notch.stack = &m_notch->stack();
    s.island.makeFlowBar = [this](const AppServices::Island::Inputs& in) -> std::unique_ptr<QObject> {
        FlowBarSetup setup;
        setup.engine = &m_engine;
        setup.shaping = m_shaping->available() ? m_shaping.get() : nullptr;
        setup.context.settings = [] { return Store::shared().settings(); };
        setup.context.stayQuiet = [] { return shouldStayQuiet(); };
        setup.context.captionsAtBottom = [] { return Preferences::shared().boolValue(QStringLiteral("captionsAtBottom")); };
        QPointer<MeetingVideoRecorder> video(&in.video);
        setup.context.canRecordWindow = [video] { return video && video->canRecordWindow(); };
        setup.context.frontOtherApp = [this]() -> std::optional<QString> {
            const auto front = m_frontApps->frontmost();
            if (!front || front->pid == QCoreApplication::applicationPid() || front->name.isEmpty())
                return std::nullopt;
            return front->name;
        };
        return makeFlowBar({&in.dictation, &in.assistant, &in.meetings, &in.video, &in.detector, &in.director, in.jobs},
                           std::move(setup));
    };
    s.updates.updater = &m_updater;
    s.updates.whatsNew = &m_silent;
    s.notch.homePanel = &m_notch->home();
    s.connectors.connectorSuggestions = &m_quiet;
    s.meetings.meetingCountdown = &m_quiet;
    s.connectors.skillResearch = &m_quiet;
    s.notch.virtualNotch = &m_notch->marks();
    s.server.browserSetup = &m_silent;
    s.server.browserBridge = &m_browser;
    s.notch.notchDrop = &m_notch->drops();
    s.helpers.helperDock = &m_quiet;
    if (!m_keyPoster)
        m_keyPoster = std::make_unique<platform::XTestKeyPoster>(m_postedKeys);
    Companion* companion = m_companion.get();
    platform::WindowList* windows = m_windowList.get();
    m_panels = std::make_unique<PanelSet>(PanelSet::Inputs{
        m_engine, m_shaping.get(), *m_keyPoster, *m_frontApps, *QGuiApplication::clipboard(), m_cues.get(),
        dataFolderPath(), [] { return reduceMotion(); },
        [companion](const QString& text) { companion->showBubble(text, false); },
        [] { return Store::shared().settings().handOffSends; },
        [](bool sends) {
            Settings settings = Store::shared().settings();
            settings.handOffSends = sends;
            Store::shared().setSettings(settings);
        },
        [] { return Store::shared().settings().triggerKey; },
        [windows] {
            QList<HandOffApps::App> apps;
            for (const platform::WindowList::Window& window : windows->onScreen())
                if (window.layer == 0)
                    apps.append({window.id, window.pid, window.appID, window.ownerName});
            return apps;
        },
        *m_screenCapture});
    s.panels.stickyCards = &m_panels->stickyCards();
    s.panels.peepPrompt = m_meetingCue.get();
    s.jobs.manager = m_jobs.get();
    s.results.daySuggestions = &m_suggestions;
    s.results.suggestionOffer = &m_silent;
    s.screen.textPrompt = m_typedQuestion.get();
    s.screen.companionCursor = m_companion.get();
    s.actions.talkAI = m_talkReply.get();
    s.actions.activeDocument = m_activeDocument.get();
    s.cards.answerCard = m_answerCard.get();
    s.screen.drawingBoard = m_board.get();
    s.screen.screenOverlay = m_overlay.get();
    s.screen.reading = m_screenReader.get();
    s.panels.clearTray = m_clearTray.get();
    s.panels.handOff = &m_panels->handOff();
    s.cards.resultCard = m_resultCard.get();
    s.cards.suggestionStrip = m_suggestionStrip.get();
    s.cards.webLookups = m_webLookups.get();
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
    s.actions.onDeviceModelAvailable = [this] { return m_offlineTalk->isUsable(); };
    s.actions.guideLines = m_guideLines.get();
    s.actions.sketchLines = m_sketchLines.get();
    s.actions.lessonPlayer = m_lessonPlayer.get();
    // Linux grants the microphone to every application of the user.
    s.shell.microphoneStatus = [] { return 3; };
    s.shell.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.shell.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    s.shell.pointer = [] { return QCursor::pos(); };
    s.shell.watchPointer = [this](std::function<void()> moved) {
        connect(m_pointer.get(), &platform::PointerWatch::moved, this, [moved = std::move(moved)] { moved(); });
    };
    s.shell.watchWake = [this](std::function<void()> woke) {
        m_wake = std::make_unique<platform::LogindWakeSignals>();
        connect(m_wake.get(), &platform::WakeSignals::woke, this, std::move(woke));
    };
    return s;
}

namespace {
JobTalk::Job talkJob(const JobSnapshot& snapshot, const QString& folder);
} // namespace

std::unique_ptr<AssistantController> ShellComposition::makeAssistant(Store& store)
{
    m_systemVoice = std::make_unique<platform::EspeakSynthesizer>();
    m_talkEars = std::make_unique<RecognizerTranscriber>(*m_speech);
    m_talkRecorder = std::make_unique<MicrophoneCapture>();
    m_talkCloudEars = std::make_unique<AccountTranscriber>(*m_cloud);

    TalkAssistant::Services services;
    QPointer<Store> weakStore(&store);
    services.settings = [weakStore] { return weakStore ? weakStore->settings() : Settings(); };
    services.preferences = &Preferences::shared();

    TalkAssistant::Ears& ears = services.ears;
    ears.recognizer = m_talkEars.get();
    ears.recorder = m_talkRecorder.get();
    ears.cloudLanguage = [this, weakStore](QString locale) -> QCoro::Task<std::optional<QString>> {
        TranscriptionLanguageSettings language;
        language.canUseAI = m_cloud->canUseAI();
        if (weakStore) {
            language.engine = weakStore->settings().transcriptionEngine;
            language.whisperLanguage = weakStore->settings().whisperLanguage;
        }
        co_return co_await transcriptionLanguageCode(*m_speech, language, std::move(locale));
    };
    ears.onDeviceAuthorized = [this](QString locale) -> QCoro::Task<bool> {
        co_return co_await onDeviceModelInstalled(*m_speech, std::move(locale));
    };
    ears.cloudTranscribe = [this](QByteArray wav, QString language, QString prompt) -> QCoro::Task<QString> {
        auto heard = co_await m_cloud->transcribe(std::move(wav), std::move(language), std::move(prompt));
        if (!heard)
            throw DescribedError(heard.error().description());
        co_return heard.value();
    };
    ears.inputDeviceUIDs = [] {
        QStringList uids;
        for (const InputDeviceEntry& device : listInputDevices())
            uids << device.uid;
        return uids;
    };
    ears.makeListener = [this] {
        ConversationListener::Services listening;
        listening.speech = m_speech.get();
        listening.cloud = m_talkCloudEars.get();
        return std::make_unique<ConversationListener>(listening);
    };
    ears.outputIsHeadphones = [] { return outputIsHeadphones(); };

    TalkAssistant::Output& output = services.output;
    output.systemVoice = m_systemVoice.get();
    output.naturalVoice = m_naturalSpeaker.get();
    output.outputIsSilent = [] { return outputIsSilent(); };
    output.shouldStayQuiet = [] { return shouldStayQuiet(); };
    // Captions go to the caption bar when it is at the bottom, else to the
    // cursor's bubble, else to the assistant's message.
    CaptionBar& captionBar = m_panels->captionBar();
    output.captionBar.show = [&captionBar](QString text) { captionBar.show(text); };
    output.captionBar.reveal = [&captionBar](int count) { captionBar.reveal(count); };
    output.captionBar.finish = [&captionBar](double seconds) { captionBar.finish(seconds); };
    output.captionBar.showWhole = [&captionBar](QString text) { captionBar.showWhole(text); };
    output.cursor = m_companion.get();
    output.showBubble = [this](const QString& text, std::optional<double>) { notify(text); };
    output.systemLanguage = [] { return QLocale::system().name(); };
    output.pace.lineQueued = [] { return VoicePace::shared().lineQueued(); };
    output.pace.lineStarted = [](int generation) { VoicePace::shared().lineStarted(generation); };
    output.pace.lineFinished = [](int generation, bool started) {
        VoicePace::shared().lineFinished(generation, started);
    };

    TalkAssistant::Turns& turns = services.turns;
    turns.canUseAgent = [this] { return m_cloud->canUseAgent(); };
    turns.browserLastPoll = [this] { return m_browser.lastPollAt(); };
    turns.runMacAgent = [this](const QString& task) {
        if (m_agents && m_talkAssistant)
            m_agents->runMac(task, m_talkAssistant->agentRun());
    };
    turns.runBrowserAgent = [this](const QString& task) {
        if (m_agents && m_talkAssistant)
            m_agents->runBrowser(task, m_talkAssistant->agentRun());
    };
    turns.stopAgent = [this] {
        if (m_agents)
            m_agents->stopWatch();
    };
    turns.recordAgentExchange = [this](const QString& question, const QString& answer) {
        m_memory->record(question, answer, std::nullopt, std::nullopt, std::nullopt);
    };
    turns.addProfileNote = [this](const QString& note) { m_memory->addProfileNote(note); };
    turns.holdHintTrigger = [weakStore] {
        if (!weakStore)
            return QString();
        const auto caps = shortcutKeyCaps(ShortcutAction::talk, weakStore->settings());
        return caps ? caps->join(QLatin1Char(' ')) : QString();
    };
    auto live = std::make_shared<QPointer<TalkAssistant>>();
    auto turn = std::make_shared<QPointer<TalkTurn>>();
    turns.performTurn = [live, turn](const QString& question) {
        TalkAssistant* assistant = live->data();
        if (!assistant || !*turn)
            return;
        // Typed words come from no hold.
        const std::optional<int> hold
            = assistant->typedNext() ? std::nullopt : std::optional<int>(assistant->listenGeneration());
        (*turn)->perform(question, std::nullopt, std::nullopt, hold);
    };
    auto writer = std::make_shared<QPointer<WriteFromTalk>>();
    turns.writeFromTalk = [writer](const QString& words) {
        if (*writer)
            (*writer)->write(words);
    };
    turns.prefetchContext = [turn](int generation, bool early) {
        if (*turn)
            (*turn)->prefetch(generation, (*turn)->targetApp(), std::nullopt, early);
    };
    turns.prewarmOffline = [this] { m_talkReply->prewarmOffline(); };
    turns.dropPrefetch = [turn] {
        if (*turn)
            (*turn)->dropPrefetch();
    };
    turns.hideSuggestionStrip = [this] {
        if (m_suggestionStrip)
            m_suggestionStrip->hide();
    };
    turns.replyStreaming = [turn] { return *turn && (*turn)->isStreaming(); };
    // Closing an answer takes its marks, cards and the boards still waiting.
    turns.clearScreenMarks = [this] { m_overlay->clear(); };
    turns.dismissCards = [this] {
        if (m_replyDispatcher)
            m_replyDispatcher->cancelWaitingBoards();
        m_answerCard->close();
        m_resultCard->close();
    };
    turns.setAttachments = [turn](QList<QUrl> files) {
        if (*turn)
            (*turn)->filesDropped(files);
    };
    turns.showTypedQuestion = [this] { m_typedQuestion->show(); };
    turns.offerInterruptedQuestion = [turn] {
        if (*turn)
            (*turn)->offerInterruptedQuestion();
    };
    turns.screenMaterial = [turn]() -> std::optional<PromptExtras::ScreenMaterial> {
        if (!*turn)
            return std::nullopt;
        return PromptExtras::screenMaterial((*turn)->screen(), (*turn)->elements(), std::nullopt,
                                            (*turn)->lastMaterial());
    };
    auto jobs = std::make_shared<QPointer<JobsFromTalk>>();
    turns.startBackgroundJob = [jobs](QString title, QString brief, std::optional<Helper> helper, QByteArray picture,
                                      std::optional<QString> text) {
        if (!*jobs)
            return;
        std::optional<JobsFromTalk::Screen> screen;
        if (!picture.isEmpty() || text)
            screen = JobsFromTalk::Screen{picture, text.value_or(QString())};
        (*jobs)->startBackgroundJob(title, brief, helper, screen);
    };
    turns.talkAboutFinishedJob = [this, jobs](const JobSnapshot& job) {
        return *jobs && (*jobs)->talkAboutFinishedJob(talkJob(job, m_jobs->folder(job.id)));
    };

    PromptExtras::Sources extras;
    extras.memorySection = [this] { return m_memory->promptSection(); };
    extras.memorySections = [this] { return m_memory->promptSections(); };
    extras.stickyCards = [this] { return m_panels->stickyCards().contextText(); };
    extras.connectors = [weakStore] { return weakStore ? weakStore->settings().connectors : QList<Connector>(); };
    // Helpers, lessons, skills and connector guidance join as their areas land.
    m_promptExtras = std::make_unique<PromptExtras>(extras);

    TalkAssistant::Guide& guide = services.guide;
    guide.exists = [this] { return m_guideControl && m_guideControl->guide(); };
    guide.finished = [this] { return m_guideControl && m_guideControl->guide() && m_guideControl->guide()->finished; };
    guide.hasCurrentStep = [this] {
        return m_guideControl && m_guideControl->guide() && m_guideControl->guide()->current.has_value();
    };
    guide.handle = [this](TalkAssistant::Guide::Event event) {
        using Event = TalkAssistant::Guide::Event;
        GuideSession* running = m_guideControl ? m_guideControl->guide() : nullptr;
        if (!running)
            return;
        const GuideEvent::Kind kind = event == Event::back ? GuideEvent::Kind::back
            : event == Event::stuck                       ? GuideEvent::Kind::stuck
            : event == Event::skipped                     ? GuideEvent::Kind::skipped
                                                          : GuideEvent::Kind::continued;
        running->handle(GuideEvent{kind, {}});
    };
    guide.saveLesson = [this](std::optional<QString> name) {
        if (m_lessonPlayer)
            m_lessonPlayer->saveLesson(name);
    };
    guide.stop = [this] {
        if (m_guideControl)
            m_guideControl->stopGuide();
    };
    guide.doIt = [this] {
        if (m_guideControl)
            m_guideControl->guideDoIt();
    };
    guide.pause = [this] {
        if (m_guideControl && m_guideControl->guide())
            m_guideControl->guide()->pause();
    };
    guide.retry = [this] {
        if (m_guideControl && m_guideControl->lastGuideEvent())
            m_guideControl->handleGuideEvent(*m_guideControl->lastGuideEvent());
    };
    guide.card = [this](bool busy) {
        GuideSession* running = m_guideControl ? m_guideControl->guide() : nullptr;
        return running ? running->card(busy, std::nullopt).text : QString();
    };
    auto assistant = std::make_unique<TalkAssistant>(std::move(services));
    *live = assistant.get();
    *turn = makeTurn(*assistant);
    m_talkAssistant = assistant.get();
    m_talkTurn = *turn;
    *writer = makeWriter(*assistant, *turn);
    makeAgents(*assistant);
    makeDrafter(*assistant);
    return assistant;
}

// The assistant's side of guides and lessons, and the sketch lines of its
// replies. The guides themselves, lessons, sketches, grounding and the
// turn's marks come with their own areas; until then a step line finds no
// guide and a sketch line starts no sketch, and both drop quietly.
void ShellComposition::makeGuides()
{
    platform::Clock& clock = platform::Clock::system();
    using State = AssistantController::State;
    auto pointerDisplay = [] {
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect();
    };

    GuideControl::Services g;
    g.assistant.state = [this] { return m_talkAssistant ? m_talkAssistant->state() : State::idle(); };
    g.assistant.setState = [this](State state) {
        if (m_talkAssistant)
            m_talkAssistant->setState(std::move(state));
    };
    g.assistant.talkRun = [this] { return m_talkAssistant ? m_talkAssistant->talkRun() : 0; };
    g.assistant.supersedeTurn = [this] {
        if (m_talkAssistant)
            m_talkAssistant->openTurn();
    };
    g.assistant.speakLine = [this](QString text) {
        if (m_talkAssistant)
            m_talkAssistant->speakLine(text, {});
    };
    g.assistant.playCue = [this](SoundCues::Cue cue) { m_cues->play(cue, 1.0); };
    g.screen.screenshot = [this] { return m_talkTurn ? m_talkTurn->screen() : std::nullopt; };
    g.screen.elements = [this] { return m_talkTurn ? m_talkTurn->elements() : QList<ScreenElement>(); };
    g.screen.overlay = m_overlay.get();
    g.screen.displayUnderPointer = pointerDisplay;
    g.screen.displayShowingApp = [this](GuideControl::App app) {
        return ScreenTargets::displayShowingApp(app, m_windowList->onScreen(), m_displayList->displays());
    };
    g.apps.targetApp = [this] { return m_talkTurn ? m_talkTurn->targetApp() : std::nullopt; };
    g.apps.setTargetApp = [this](std::optional<GuideControl::App> app) {
        if (m_talkTurn)
            m_talkTurn->setTargetApp(std::move(app));
    };
    g.apps.frontmost = [this] { return m_frontApps->frontmost(); };
    g.apps.appWithPID = [this](qint64 pid) -> std::optional<GuideControl::App> {
        for (const platform::WindowList::Window& window : m_windowList->onScreen())
            if (window.pid == pid)
                return GuideControl::App{window.id, window.pid, window.appID, window.ownerName};
        return std::nullopt;
    };
    g.steps.windowOwnerAt = [](QList<ScreenElement> elements, std::optional<QRectF> display,
                               std::optional<qint64> fallback, QPointF point) {
        return ScreenTargets::windowOwnerAt(elements, display, fallback, point, {});
    };
    g.turns.capture = [this](std::optional<GuideControl::App> app, std::optional<QRect> display,
                             bool appGiven) -> QCoro::Task<std::optional<TalkContext>> {
        co_return co_await m_contextGathering->gather(std::move(app), display, false, appGiven);
    };
    // The turn gathers its context again: it takes no context handed in yet.
    g.turns.performGuideTurn = [this](QString task, QString progress, TalkContext) -> QCoro::Task<> {
        if (m_talkTurn)
            co_await m_talkTurn->perform(std::move(task), std::move(progress));
    };
    g.clock = &clock;
    m_guideControl = std::make_unique<GuideControl>(std::move(g));
    m_guideLines = std::make_unique<GuideStepLines>(*m_guideControl);
    m_overlay->setGuideHooks([this] { m_guideControl->relocateGuideSteps(); }, {});

    if (!m_appLauncher)
        m_appLauncher = std::make_unique<platform::GioAppLauncher>();
    LessonPlayer::Services lessons;
    lessons.speakLine = [this](QString text) {
        if (m_talkAssistant)
            m_talkAssistant->speakLine(text, {});
    };
    lessons.showBubble = [this](QString text) { m_companion->showBubble(text, false); };
    lessons.launcher = m_appLauncher.get();
    lessons.runningApps = [this] {
        std::vector<LessonPlayer::App> apps;
        for (const platform::WindowList::Window& window : m_windowList->onScreen())
            apps.push_back({window.id, window.pid, window.appID, window.ownerName});
        return apps;
    };
    lessons.activate = [this](LessonPlayer::App app) { return m_frontApps->activate(app, 4.0); };
    lessons.frontmost = [this] { return m_frontApps->frontmost(); };
    lessons.setTargetApp = [this](std::optional<LessonPlayer::App> app) {
        if (m_talkTurn)
            m_talkTurn->setTargetApp(std::move(app));
    };
    lessons.clock = &clock;
    m_lessonPlayer = std::make_unique<LessonPlayer>(*m_guideControl, std::move(lessons));

    SketchReview::Services review;
    review.ai = m_talkReply.get();
    review.clock = &clock;
    review.talkRun = [this] { return m_talkAssistant ? m_talkAssistant->talkRun() : 0; };
    review.renderPrompt = [](QString id, QHash<QString, QString> variables) {
        return PromptTemplates::builtIn().render(id, variables);
    };
    review.releaseHeld = [this] {
        if (m_talkAssistant)
            m_talkAssistant->speech().releaseHeld();
    };
    review.stillSpeaking = [this] {
        return m_talkAssistant
            && (m_talkAssistant->speech().isHolding() || m_talkAssistant->speech().trackedCount() > 0
                || (m_naturalSpeaker && m_naturalSpeaker->hasQueuedLines()));
    };
    review.showBubble = [this](QString text) { m_companion->showBubble(text, false); };
    m_sketchReview = std::make_unique<SketchReview>(std::move(review));

    SketchLines::Services sketch;
    sketch.clock = &clock;
    sketch.talkRun = [this] { return m_talkAssistant ? m_talkAssistant->talkRun() : 0; };
    sketch.screenshotDisplay = [this]() -> std::optional<QRectF> {
        if (!m_talkTurn || !m_talkTurn->screen())
            return std::nullopt;
        return QRectF(m_talkTurn->screen()->displayBounds);
    };
    sketch.displayUnderPointer = [pointerDisplay] { return QRectF(pointerDisplay()); };
    sketch.speech.hold = [this] {
        if (m_talkAssistant)
            m_talkAssistant->speech().hold();
    };
    sketch.speech.releaseHeld = [this] {
        if (m_talkAssistant)
            m_talkAssistant->speech().releaseHeld();
    };
    sketch.speech.dropHeld = [this] {
        if (m_talkAssistant)
            m_talkAssistant->speech().dropHeld();
    };
    sketch.speech.isHolding = [this] { return m_talkAssistant && m_talkAssistant->speech().isHolding(); };
    sketch.showAnswer = [this](QString text) {
        if (m_talkAssistant)
            m_talkAssistant->setState(State::of(State::Kind::answer, std::move(text)));
    };
    sketch.refineModels = [] { return Store::shared().settings().refineModels; };
    sketch.review = [this](int run, QString question, QPointer<Sketch> built, QRectF display) {
        m_sketchReview->reviewWhenBuilt(run, question, built, display);
    };
    sketch.launcher = m_fileLauncher.get();
    sketch.showBubble = [this](QString text) { m_companion->showBubble(text, false); };
    m_sketchLines = std::make_unique<SketchLines>(std::move(sketch));
}

// What Talk reads of the screen: other applications' accessibility trees,
// the window manager's list, captures of a display and text in them.
void ShellComposition::makeScreenReading()
{
    m_screenCapture = std::make_unique<platform::X11ScreenCapture>();
    m_windowList = std::make_unique<platform::X11WindowList>();
    m_displayList = std::make_unique<platform::QtDisplayList>();
    m_accessibilityTree = std::make_unique<platform::AtspiAccessibilityTree>();
    m_textRecognizer = std::make_unique<platform::TesseractRecognizer>();
    m_dates = std::make_unique<platform::IcuLocaleDateFormat>();
    m_screenReader = std::make_unique<ScreenReader>(ScreenReader::Platform{
        *m_accessibilityTree, *m_windowList, *m_displayList, *m_screenCapture, *m_textRecognizer});
    TalkScreenshot::Services shots;
    shots.capture = m_screenCapture.get();
    shots.displays = m_displayList.get();
    shots.ownPid = QCoreApplication::applicationPid();
    shots.ownRealWindows = [this] { return m_screenReader->ownWindowNumbers(); };
    m_talkScreenshot = std::make_unique<TalkScreenshot>(shots);
    ContextGathering::Services gathering;
    gathering.screenshot = m_talkScreenshot.get();
    gathering.windows = m_windowList.get();
    gathering.displays = m_displayList.get();
    gathering.own = [this] { return ownTargets(); };
    ContextGathering::Reading& reading = gathering.reading;
    ScreenReader* screen = m_screenReader.get();
    reading.windowEntries = [screen](int limit, QRectF in) { return screen->windowsOnScreen(limit, in); };
    reading.read = [screen](qint64 pid, QRectF in, double budget, int limit) {
        return screen->read(pid, limit, in, budget);
    };
    reading.frontLine = [screen](std::optional<qint64> pid) { return screen->frontAppLine(pid); };
    reading.recognise = [screen](quint32 display, QRectF in, double budget) {
        return screen->recognizedText(display, in, budget);
    };
    reading.merge = [](QList<ScreenElement> elements, QList<ScreenElement> recognised, int limit, QRectF in) {
        return ScreenElement::merge(elements, recognised, limit, in);
    };
    gathering.steady = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    m_contextGathering = std::make_unique<ContextGathering>(gathering);
}

namespace {

TalkPrompt::Document promptDocument(const ActiveDocument::Document& document)
{
    return {document.name, document.text, document.truncated};
}

// What Talk reads of a background job (newest first in the block).
JobTalk::Job talkJob(const JobSnapshot& snapshot, const QString& folder)
{
    JobTalk::Job job;
    job.title = snapshot.title;
    job.status = JobTalk::Status(int(snapshot.status));
    job.finished = snapshot.finishedAt;
    job.summary = snapshot.summary;
    job.outputs = snapshot.outputs;
    job.folder = folder;
    return job;
}

} // namespace

// This process as the screen's targets see it.
ScreenTargets::Own ShellComposition::ownTargets() const
{
    return {QCoreApplication::applicationPid(), QStringLiteral("vimsel"), m_screenReader->ownWindowNumbers()};
}

TalkTurn* ShellComposition::makeTurn(TalkAssistant& assistant)
{
    using State = AssistantController::State;
    QPointer<TalkAssistant> live(&assistant);
    TalkTurn::Services services;
    TalkTurn::Host& host = services.host;
    host.openTurn = [live] { return live ? live->openTurn() : 0; };
    host.talkRun = [live] { return live ? live->talkRun() : -1; };
    host.takeTypedNext = [live] {
        const bool typed = live && live->typedNext();
        if (live)
            live->setTypedNext(false);
        return typed;
    };
    host.setAnsweringTyped = [live](bool typed) {
        if (live)
            live->setAnsweringTyped(typed);
    };
    host.answeringTyped = [live] { return live && live->answeringTyped(); };
    host.setEventTurn = [live](std::optional<int> run) {
        if (live)
            live->setEventTurn(run);
    };
    host.state = [live] { return live ? live->state() : State::idle(); };
    host.setState = [live](State state) {
        if (live)
            live->setState(state);
    };
    host.showMessage = [live](QString text) {
        if (live)
            live->showMessage(text, SoundCues::Cue::error);
    };
    host.lastAnswer = [live] { return live ? live->lastAnswer() : std::nullopt; };
    host.dropHeldSpeech = [live] {
        if (live)
            live->speech().dropHeld();
    };
    host.releaseHeldSpeech = [live] {
        if (!live)
            return;
        live->speech().releaseHeld();
        if (!live->speech().isSpeaking())
            live->speechWentIdle();
    };
    host.holdSpeech = [live] {
        if (live)
            live->speech().hold();
    };
    host.holdingSpeech = [live] { return live && live->speech().isHolding(); };
    host.sleep = [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    };
    host.now = [] { return QDateTime::currentDateTime(); };
    services.preferences = &Preferences::shared();
    services.canUseAI = [this] { return m_cloud->canUseAI(); };
    services.gathering = m_contextGathering.get();
    services.windows = m_windowList.get();
    services.displays = m_displayList.get();
    services.frontApps = m_frontApps.get();
    services.dates = m_dates.get();
    services.own = [this] { return ownTargets(); };
    // No on-device model here: the answer comes from the account or nowhere.
    services.routeLabel = [this] {
        return m_cloud->canUseAI() ? QStringLiteral("Vimsel AI") : QStringLiteral("Not signed in to Vimsel");
    };
    TalkTurn::Material& material = services.material;
    material.promptList = &ScreenElement::promptList;
    PromptExtras* extras = m_promptExtras.get();
    material.profileBlock = [extras](std::optional<QString> app) { return extras->profileBlock(app); };
    material.connectors = [extras] { return extras->enabledConnectors(); };
    material.history = [this](int last) {
        QList<std::pair<QString, QString>> history;
        for (const ChatMessage& message : m_memory->chatHistory(last))
            history.append({message.role, message.text});
        return history;
    };
    // Files and window text are read on a pool thread; the turn bounds each wait.
    ActiveDocument* documents = m_activeDocument.get();
    material.readDroppedFiles = [documents](QList<QUrl> files) {
        return offMainThread<QList<TalkPrompt::Document>>([documents, files] {
            QList<TalkPrompt::Document> read;
            for (const QUrl& file : files)
                if (const auto document = documents->readText(file.toLocalFile(), 30'000))
                    read << promptDocument(*document);
            return read;
        });
    };
    material.readFrontDocument = [documents](qint64 pid) {
        return offMainThread<std::optional<TalkPrompt::Document>>([documents, pid]() -> std::optional<TalkPrompt::Document> {
            const std::optional<QString> path = documents->frontDocumentPath(pid);
            const auto document = path ? documents->readText(*path, 40'000) : std::nullopt;
            return document ? std::optional(promptDocument(*document)) : std::nullopt;
        });
    };
    material.readSelectedFiles = [documents](QString question, QStringList labels, bool fileManager) {
        return offMainThread<QList<TalkPrompt::Document>>([documents, question, labels, fileManager] {
            QList<TalkPrompt::Document> read;
            for (const ActiveDocument::Document& document : documents->selectedFiles(question, labels, fileManager, 30'000))
                read << promptDocument(document);
            return read;
        });
    };
    material.recentJobs = [this](QString question) {
        QList<JobSnapshot> snapshots = m_jobs->jobSnapshots();
        std::stable_sort(snapshots.begin(), snapshots.end(),
                         [](const JobSnapshot& a, const JobSnapshot& b) { return a.started > b.started; });
        QList<JobTalk::Job> jobs;
        for (const JobSnapshot& snapshot : std::as_const(snapshots))
            jobs << talkJob(snapshot, m_jobs->folder(snapshot.id));
        // No helpers yet: only questions about jobs add the block.
        return JobTalk::recentJobsBlock(question, jobs, {}).value_or(QString());
    };
    ScreenReader* screen = m_screenReader.get();
    material.readWindowText = [screen](qint64 pid) {
        return offMainThread<TalkPrompt::Page>([screen, pid] {
            const ScreenReading::WindowText text = screen->windowText(pid, 12'000, true, 0.8);
            return TalkPrompt::Page{text.text, text.complete};
        });
    };
    // No cursor bubble yet: the offer of an interrupted question goes to the notice.
    services.showBubble = [this](QString text) { notify(text); };
    services.offer = [this](QStringList suggestions, QList<std::pair<QString, QString>> asks) {
        QList<SuggestionStrip::Action> actions;
        for (const auto& [label, question] : asks) {
            SuggestionStrip::Action action;
            action.label = label;
            action.kind = SuggestionStrip::Action::Kind::ask;
            action.value = question;
            actions.append(action);
        }
        if (m_suggestionStrip)
            m_suggestionStrip->show(suggestions, actions, {});
    };
    services.reply.send = [this](TalkTurn::Request request, bool deeper, bool fast, std::function<void()> onSearch,
                                 std::function<void(QString)> onText) {
        return TalkTurn::ask(*m_talkReply, std::move(request), deeper, fast, std::move(onSearch), std::move(onText));
    };
    // Every reply line goes through the dispatcher as the model wrote it.
    auto made = std::make_shared<QPointer<TalkTurn>>();
    QPointer<ReplyDispatcher> dispatcher = makeReplyDispatcher(assistant, made);
    m_replyDispatcher = dispatcher;
    auto performer = std::make_shared<TalkLinePerformer>([dispatcher](TalkRun& run, const QString& line) {
        if (dispatcher)
            dispatcher->perform(line, run);
    });
    // A new question starts on a clean screen: no marks or cards of the last answer.
    services.reply.clearPreviousAnswer = [this] {
        m_overlay->clear();
        m_answerCard->close();
        m_resultCard->close();
    };
    services.reply.receive = [performer](TalkRun& run, QString piece) { performer->receive(run, piece); };
    services.reply.finish = [this, performer, dispatcher](TalkRun& run) {
        performer->finish(run);
        if (dispatcher)
            dispatcher->placeWaitingBoards(run);
        if (m_sketchLines)
            m_sketchLines->endTurn(run.id);
        if (m_guideLines)
            m_guideLines->endTurn(run.id);
    };
    host.showAnswer = [dispatcher](QString text) {
        if (dispatcher)
            dispatcher->showAnswer(text, {});
    };
    services.turnClosed = [this] {
        if (m_jobsFromTalk)
            m_jobsFromTalk->turnClosed();
    };
    services.reply.remember = [this](QString question, QString answer, std::optional<QString> place) {
        m_memory->record(question, answer, place, std::nullopt, std::nullopt);
    };
    services.reply.showTypedReply = [this](QString question, QString answer) {
        if (m_typedReply)
            m_typedReply->show(question, answer);
    };
    services.reply.showFollowUps = [this](QStringList suggestions, QList<TalkRun::Action> lineActions,
                                          QList<TalkRun::Source> lineSources) {
        if (!m_suggestionStrip)
            return;
        QList<SuggestionStrip::Action> actions;
        for (const TalkRun::Action& line : std::as_const(lineActions)) {
            const std::optional<SuggestionStrip::Action::Kind> kind = SuggestionStrip::Action::kindNamed(line.kind);
            if (!kind)
                continue;
            SuggestionStrip::Action action;
            action.label = line.label;
            action.kind = *kind;
            action.value = line.value;
            actions.append(action);
        }
        QList<SuggestionStrip::Source> sources;
        for (const TalkRun::Source& line : std::as_const(lineSources))
            sources.append({line.title, line.url});
        m_suggestionStrip->show(suggestions, actions, sources);
    };
    *made = new TalkTurn(services, &assistant);
    return *made;
}

ReplyDispatcher* ShellComposition::makeReplyDispatcher(TalkAssistant& assistant, std::shared_ptr<QPointer<TalkTurn>> turn)
{
    using State = AssistantController::State;
    QPointer<TalkAssistant> live(&assistant);
    ReplyDispatcher::Services services;
    services.log = [](const QString& line) { diagnosticLog(line); };
    ReplyDispatcher::Assistant& talk = services.assistant;
    talk.talkRun = [live] { return live ? live->talkRun() : -1; };
    talk.speakLine = [live](QString text, std::function<void()> started) {
        if (live)
            live->speakLine(text, std::move(started));
    };
    talk.announce = [live](QString text) {
        if (live)
            live->announce(text);
    };
    talk.showCaption = [live](QString text) {
        if (live)
            live->showCaption(text);
    };
    talk.noteLastAnswer = [live](QString text) {
        if (live)
            live->noteLastAnswer(text);
    };
    talk.state = [live] { return live ? live->state() : State::idle(); };
    talk.setState = [live](State state) {
        if (live)
            live->setState(state);
    };
    talk.scheduleDismiss = [live](bool keepCards, double seconds) {
        if (live)
            live->scheduleDismiss(keepCards, seconds);
    };
    talk.isSpeaking = [live] { return live && live->speech().isSpeaking(); };
    ReplyDispatcher::Screen& screen = services.screen;
    screen.shot = [turn] { return *turn ? (*turn)->screen() : std::nullopt; };
    screen.elements = [turn] { return *turn ? (*turn)->elements() : QList<ScreenElement>{}; };
    screen.snap = [](QPointF point, const QList<ScreenElement>& elements) { return Grounding::snap(point, elements); };
    screen.overlay = m_overlay.get();
    screen.displayUnderMouse = [this] {
        return ScreenTargets::displayAt(m_displayList->pointer(), m_displayList->displays());
    };
    ReplyDispatcher::Cards& cards = services.cards;
    cards.openAnswerCard = [this](QString title, QRect display) { m_answerCard->open(title, QRectF(display)); };
    cards.appendAnswerItem = [this](QString text, std::optional<QUrl> link) { m_answerCard->append(text, link); };
    cards.findPhotos = [this](QString subject) { m_resultCard->findPhotos(subject); };
    cards.findPhoto = [this](QString subject) { m_resultCard->findPhoto(subject); };
    cards.showReference = [this](QString subject, QByteArray jpeg) {
        m_resultCard->showReference(subject, QImage::fromData(jpeg));
    };
    cards.findPlaces = [this](QString query) { m_resultCard->findPlaces(query); };
    cards.showStock = [this](QString symbol, QString range, QRect display) {
        m_resultCard->showStock(symbol, range, QRectF(display));
    };
    cards.presentEvent = [this](QString title, QDateTime start, std::optional<QDateTime> end,
                                std::optional<QString> location) {
        m_resultCard->setEventStage(ResultCardEventStage{});
        m_resultCard->presentPanel(ResultCardContent::calendarEvent(title, start, end, location));
    };
    // The calendar's own reading of dates comes with the meetings area.
    cards.parseEventDate = [](QString text, QDateTime) -> std::optional<QDateTime> {
        const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        return date.isValid() ? std::optional(date) : std::nullopt;
    };
    ReplyDispatcher::Acting& acting = services.acting;
    acting.stickies = &m_panels->stickyCards();
    // Sketch blocks, sketches and guide steps go to the guides; the rest of
    // their lines wait for the guide and library areas.
    acting.sketchBlock = [this](const QString& raw, TalkRun& run) {
        return m_sketchLines && m_sketchLines->takeBlockLine(run.id, raw);
    };
    acting.guideExists = [this] { return m_guideControl && m_guideControl->guide(); };
    acting.guideGeneration = [this] { return m_guideControl ? m_guideControl->guideGeneration() : 0; };
    acting.guideLine = [this](const TalkLine& line, TalkRun& run) {
        const GuideStepLines::Turn guideTurn{run.id, run.question, run.continuesGuide, run.guideGeneration,
                                             run.readDocument || run.readJobs || run.readPage};
        if (const auto* sketch = line.as<TalkLine::Sketch>(); sketch && m_sketchLines) {
            const bool quiet = run.spoken.isEmpty() && run.steps == 0;
            const QString shown =
                m_sketchLines->startSketch(run.id, run.question, sketch->id, sketch->title, sketch->keep, quiet);
            run.drew = true;
            if (!shown.isEmpty())
                run.shown << shown;
        } else if (const auto* step = line.as<TalkLine::Step>(); step && m_guideLines) {
            m_guideLines->stepLine(guideTurn, *step);
        } else if (const auto* done = line.as<TalkLine::GuideDone>(); done && m_guideLines) {
            m_guideLines->guideDone(guideTurn, done->text);
        } else {
            diagnosticLog(QStringLiteral("talk: line not performed (kind %1)").arg(int(line.kind())));
        }
    };
    acting.addProfileNote = [this](QString note) { m_memory->addProfileNote(note); };
    acting.addRoutine = [](Routine routine) {
        Settings settings = Store::shared().settings();
        settings.routines.append(routine);
        Store::shared().setSettings(settings);
    };
    acting.handOff = [this, turn](QString app, QString text) -> QCoro::Task<std::optional<QString>> {
        std::optional<QImage> picture;
        if (*turn && (*turn)->screen())
            picture = QImage::fromData((*turn)->screen()->jpeg);
        co_return co_await m_panels->handOff().handOffFromTalk(app, text, picture,
                                                               Store::shared().settings().handOffSends);
    };
    acting.showHandOffOutcome = [this](QString sentence) {
        if (m_companion)
            m_companion->showBubble(sentence, false);
    };
    // Only web addresses, and the one music search address.
    acting.openURL = [](QUrl url) { QDesktopServices::openUrl(url); };
    if (!m_appLauncher)
        m_appLauncher = std::make_unique<platform::GioAppLauncher>();
    acting.findApplication = [](QString name) {
        return ApplicationFinder::find(name, DesktopEntry::applicationFolders());
    };
    acting.launchApplication = [this](QString entry) { return m_appLauncher->launchFile(entry); };
    MusicLine::Services music;
    music.spotifyURI = [](QString text) { return MusicPlayback::spotifyURI(text); };
    music.openURL = acting.openURL;
    music.showCaption = talk.showCaption;
    acting.playMusic = [music](QString text) { MusicLine::play(text, music); };
    // The turn's screen material, with the page in front when it was read for the job.
    acting.startBackgroundJob = [live, turn](QString title, QString brief, std::optional<qsizetype>, const TalkRun& run,
                                              QString page) {
        if (!live)
            return;
        QStringList material = run.material;
        if (!page.isEmpty())
            material << QStringLiteral("## The page in front\n") + page;
        QByteArray picture;
        if (*turn && (*turn)->screen())
            picture = (*turn)->screen()->jpeg;
        live->startBackgroundJob(title, brief, std::nullopt, picture, material.join(QStringLiteral("\n\n")));
    };
    acting.targetPID = [turn]() -> std::optional<qint64> {
        if (!*turn || !(*turn)->targetApp())
            return std::nullopt;
        return (*turn)->targetApp()->pid;
    };
    ScreenReader* reader = m_screenReader.get();
    acting.readPage = [reader](qint64 pid) {
        return offMainThread<QString>([reader, pid] { return reader->windowText(pid, 12'000, true, 0.8).text; });
    };
    services.clock.now = [] { return QDateTime::currentDateTime(); };
    // The boards' wait counts on the continuous clock, through a suspend too.
    services.clock.steady = [] { return std::chrono::duration<double>(BootClockTimer::now()).count(); };
    services.clock.sleep = [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    };
    return new ReplyDispatcher(services, &assistant);
}

WriteFromTalk* ShellComposition::makeWriter(TalkAssistant& assistant, QPointer<TalkTurn> turn)
{
    using State = AssistantController::State;
    QPointer<TalkAssistant> live(&assistant);
    WriteFromTalk::Services services;
    services.canUseAI = [this] { return m_cloud->canUseAI(); };
    services.targetApp = [turn] { return turn ? turn->targetApp() : std::nullopt; };
    services.setState = [live](State state) {
        if (live)
            live->setState(state);
    };
    services.showMessage = [live](QString text) {
        if (live)
            live->showMessage(text, SoundCues::Cue::error);
    };
    services.screenshot = m_talkScreenshot.get();
    services.focusedWindowTitle = [this](qint64 pid) -> std::optional<QString> {
        const std::optional<platform::AccessibilityTree::Node> window = m_accessibilityTree->focusedWindow(pid, 0.2);
        return window ? std::optional<QString>(window->title) : std::nullopt;
    };
    services.noteLastAnswer = [live](QString draft) {
        if (live)
            live->noteLastAnswer(draft);
    };
    services.previewDrafts = [] { return Store::shared().settings().previewDrafts; };
    services.showCard = [this](WriteFromTalk::Card card) {
        auto retone = card.retone;
        m_panels->draftCard().show(card.text, card.appName, card.display, card.insert,
                                   [retone](DraftCard::Tone tone, QString text) {
                                       return retone(DraftCard::toneTitle(tone), std::move(text));
                                   });
    };
    ScreenReader* screen = m_screenReader.get();
    services.readWindowText = [screen](qint64 pid) -> QCoro::Task<QString> {
        co_return co_await offMainThread<QString>([screen, pid] { return screen->windowText(pid, 12000, false, 0.6).text; });
    };
    services.writeDraft = [this](QString words, ScreenShot shot, QString thread,
                                 std::optional<WriteFromTalk::App> app) -> QCoro::Task<QString> {
        if (!m_drafter)
            throw DescribedError(QStringLiteral("I couldn't write that"));
        co_return co_await m_drafter->writeDraft(words, shot, thread, ReplyDrafter::Tone::redo, std::nullopt, app);
    };
    services.insertDraft = [this](QString draft, std::optional<WriteFromTalk::App> app, std::optional<QString> title) {
        if (m_drafter)
            m_drafter->insertDraft(draft, app, title);
    };
    services.startInsertingDraft = services.insertDraft;
    services.retoneDraft = [this](QString words, ScreenShot shot, QString thread, QString draft,
                                  QString tone) -> QCoro::Task<std::optional<QString>> {
        const QPointer<ReplyDrafter> drafter(m_drafter.get());
        if (!drafter)
            co_return std::nullopt;
        ReplyDrafter::Tone ours = ReplyDrafter::Tone::redo;
        for (const auto& [card, mine] : {std::pair{DraftCard::Tone::shorter, ReplyDrafter::Tone::shorter},
                                         std::pair{DraftCard::Tone::friendlier, ReplyDrafter::Tone::friendlier},
                                         std::pair{DraftCard::Tone::formal, ReplyDrafter::Tone::formal}})
            if (DraftCard::toneTitle(card) == tone)
                ours = mine;
        try {
            co_return co_await drafter->writeDraft(words, shot, thread, ours, draft, std::nullopt);
        } catch (...) {
            co_return std::nullopt;
        }
    };
    return new WriteFromTalk(services, &assistant);
}

// Jobs asked for in conversation, and finished ones talked about.
JobsFromTalk* ShellComposition::makeJobsFromTalk(TalkAssistant& assistant, QPointer<TalkTurn> turn)
{
    QPointer<TalkAssistant> live(&assistant);
    JobsFromTalk::Services s;
    s.canUseAgent = [this] { return m_cloud->canUseAgent(); };
    s.agentFound = [this] { return m_jobs->agentFound(); };
    s.runningJobs = [this] { return int(m_jobs->runningJobs().size()); };
    s.startJob = [this](QString title, QString brief, std::optional<Helper> helper,
                        std::optional<JobsFromTalk::Screen> screen) {
        std::optional<BackgroundJobs::Screen> shot;
        if (screen)
            shot = BackgroundJobs::Screen{screen->picture, screen->text};
        return m_jobs->startJob(title, brief, helper, shot).has_value();
    };
    s.showLaunchChip = [this](QString title) { m_notch->chips().show(title); };
    // No cursor bubble yet: it goes to the notice.
    s.showBubble = [this](QString text) { notify(text); };
    s.say = [live](QString line) {
        if (live)
            live->speakLine(line, [] {});
    };
    s.state = [live] { return live ? live->state() : AssistantController::State::idle(); };
    s.setState = [live](AssistantController::State state) {
        if (live)
            live->setState(state);
    };
    s.speakAnswers = [] { return Store::shared().settings().speakAnswers; };
    s.shouldStayQuiet = [] { return shouldStayQuiet(); };
    s.canUseAI = [this] { return m_cloud->canUseAI(); };
    s.turnRunning = [live, turn] { return (live && live->eventTurn()) || (turn && turn->turnRunning()); };
    s.speaking = [live] { return live && live->speech().isSpeaking(); };
    s.dismiss = [live] {
        if (live)
            live->dismiss(true, true);
    };
    s.takeFrontApp = [this, turn] {
        if (turn && m_frontApps)
            if (const std::optional<platform::FrontApps::App> front = m_frontApps->frontmost())
                turn->setTargetApp(*front);
    };
    s.talkRun = [live] { return live ? live->talkRun() : -1; };
    s.eventTurn = [live] { return live ? live->eventTurn() : std::nullopt; };
    s.setEventTurn = [live](std::optional<int> run) {
        if (live)
            live->setEventTurn(run);
    };
    s.answered = [turn] { return turn ? turn->answered() : 0; };
    s.readPage = [](QString folder) {
        return offMainThread<QString>([folder] { return JobTalk::readPage(folder, JobsFromTalk::eventPageBytes); });
    };
    s.performEventTurn = [turn](QString question, QString event) -> QCoro::Task<> {
        if (turn)
            co_await turn->perform(question, std::nullopt, event);
    };
    s.after = [this](double seconds, std::function<void()> work) {
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), this, std::move(work));
    };
    // A turn that said nothing about the job leaves its result to the notice.
    s.speakResult = [this](const JobTalk::Job& talked) {
        for (const JobSnapshot& snapshot : m_jobs->jobSnapshots()) {
            if (m_jobs->folder(snapshot.id) != talked.folder)
                continue;
            if (const std::optional<Job> job = m_jobs->job(snapshot.id); job && m_jobNotice)
                m_jobNotice->speakResult(*job);
            return;
        }
    };
    return new JobsFromTalk(s, &assistant);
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
