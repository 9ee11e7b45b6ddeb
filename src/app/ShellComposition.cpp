#include "app/ShellComposition.h"

#include "actions/guides/LessonPlayer.h"
#include "actions/sketch/SketchLines.h"
#include "app/AppDelegate.h"
#include "app/CrashReports.h"
#include "app/LaunchSteps.h"
#include "app/compose/ActionsComposition.h"
#include "app/compose/BoardsComposition.h"
#include "app/compose/BrowserSetupComposition.h"
#include "app/compose/CardsComposition.h"
#include "app/compose/CloudComposition.h"
#include "app/compose/ConnectorsComposition.h"
#include "screen/Companion.h"
#include "app/compose/DictationComposition.h"
#include "app/compose/GuidesComposition.h"
#include "app/compose/HelpersComposition.h"
#include "app/compose/HelperViewsComposition.h"
#include "app/compose/IslandComposition.h"
#include "app/compose/JobPageComposition.h"
#include "app/compose/JobsComposition.h"
#include "app/compose/LateTargets.h"
#include "app/compose/LibraryComposition.h"
#include "app/compose/MeetingsComposition.h"
#include "app/compose/MeetingsUiComposition.h"
#include "kit/RenderLoopChoice.h"
#include "app/compose/NotchComposition.h"
#include "app/compose/PanelsComposition.h"
#include "app/compose/RecordingsComposition.h"
#include "recordings/FileTranscriptionModel.h"
#include "app/compose/ResultsComposition.h"
#include "app/compose/ScreenComposition.h"
#include "app/compose/ServerComposition.h"
#include "app/compose/SketchesComposition.h"
#include "app/compose/SkillsComposition.h"
#include "app/compose/SettingsComposition.h"
#include "app/compose/TalkComposition.h"
#include "app/compose/UpdatesComposition.h"
#include "app/compose/OnboardingComposition.h"
#include "app/compose/PlatformComposition.h"
#include "app/views/ShellWindows.h"
#include "onboarding/api/NotchTour.h"
#include "store/Store.h"
#include "settingsui/api/SetupAccess.h"
#include "onboarding/api/OnboardingFlow.h"
#include "app/compose/VoiceComposition.h"
#include "app/compose/WindowsComposition.h"
#include "boards/BoardPanels.h"
#include "cloud/VimselCloud.h"
#include "jobpage/api/JobThumbnails.h"
#include "library/drawings/SavedDrawings.h"
#include "library/lessons/SavedLessons.h"
#include "library/page/LibraryPageModel.h"
#include "notch/NotchCardPresenter.h"
#include "notch/NotchSurface.h"
#include "platform/drag/X11DragWatch.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"
#include "server/BrowserFileUploads.h"
#include "server/ExtensionBridge.h"
#include "server/setup/DesktopBrowserSetup.h"
#include "sketches/stage/SketchStage.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "results/DaySuggestionsService.h"
#include "results/JobFailureClassifier.h"
#include "results/ResultDeckService.h"
#include "results/SuggestionOfferCard.h"
#include "talk/TalkReply.h"
#include "voice/SoundCuePlayer.h"
#include "voice/TourMusicPlayer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QThreadPool>

namespace vimsel {

ShellComposition::Options ShellComposition::Options::forProgram()
{
    Options options;
    bool read = false;
    const uint port = qEnvironmentVariable("VIMSEL_LIBRARY_PORT").toUInt(&read);
    if (read && port <= 65535)
        options.libraryPort = quint16(port);
    return options;
}

ShellComposition::ShellComposition(QObject* parent)
    : ShellComposition(Options(), parent)
{
}

ShellComposition::ShellComposition(Options options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_webServices(options.webServices.value_or(CardsComposition::identifiedWebServices()))
    , m_desktopPalette(QGuiApplication::palette())
    , m_home(m_engine)
{
    if (const QString renderer = RenderLoopChoice::apply(); !renderer.isEmpty())
        diagnosticLog(QStringLiteral("launch: the GL renderer %1 draws in software; windows draw on the basic render loop")
                          .arg(renderer));
    // Every window with an alpha channel, overlays and managed windows
    // alike: Qt's basic render loop draws all windows with one context, made
    // for the first window's format, and a window of another format stays
    // black.
    QQuickWindow::setDefaultAlphaBuffer(true);
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_hooks = DelegateHooks::reaching(m_delegate, m_late);
    m_platform = std::make_unique<PlatformComposition>(PlatformComposition::Needs{
        m_hooks.onCall,
        // An answer may arrive after this composition is gone.
        [self = QPointer<ShellComposition>(this)](const QString& name) {
            if (!self)
                return;
            if (self->m_cloud)
                self->m_cloud->cloud().keyringAnswered(name);
            if (AppDelegate* delegate = self->m_late.reach(QStringLiteral("delegate"), self->m_delegate)())
                delegate->keychainAnswered(name);
        }});
    // The welcome is a new user's first window: its imports and types load
    // on the QML loader's thread while the areas are built, and building it
    // takes them from the loader's cache. Read once the desktop's trash is
    // installed, which the store is made with.
    if (!Store::shared().settings().hasCompletedOnboarding) {
        m_welcomeAhead = std::make_unique<QQmlComponent>(&m_engine, ShellWindows::welcomeUrl(),
                                                         QQmlComponent::Asynchronous);
        LaunchSteps::mark("welcome loading");
    }
    makeAreas(m_options.updates);
}

void ShellComposition::makeAreas(const UpdateBundle& updates)
{
    const QString data = dataFolderPath();
    PlatformComposition& sys = *m_platform;
    const auto openUrl = PlatformComposition::openUrl;
    // The areas a lower one reaches, each made after it.
    const auto connectors = m_late.reach(QStringLiteral("connectors"), m_connectors);
    const auto panels = m_late.reach(QStringLiteral("panels"), m_panels);
    const auto jobPageArea = m_late.reach(QStringLiteral("jobPage"), m_jobPage);
    const auto cards = m_late.reach(QStringLiteral("cards"), m_cards);
    const auto jobCards = m_late.reach(QStringLiteral("jobCards"), m_jobCards);
    const auto sketches = m_late.reach(QStringLiteral("sketches"), m_sketches);
    const auto library = m_late.reach(QStringLiteral("library"), m_library);
    const auto guides = m_late.reach(QStringLiteral("guides"), m_guides);
    const auto meetings = m_late.reach(QStringLiteral("meetings"), m_meetings);
    const auto recordings = m_late.reach(QStringLiteral("recordings"), m_recordings);
    const auto windows = m_late.reach(QStringLiteral("windows"), m_windows);
    const auto delegate = m_late.reach(QStringLiteral("delegate"), m_delegate);
    const auto talkAssistant = m_late.reach<TalkAssistant>(QStringLiteral("talk.assistant"), [this] {
        return m_talk ? m_talk->assistant() : nullptr;
    });
    const auto talkTurn = m_late.reach<TalkTurn>(QStringLiteral("talk.turn"), [this] {
        return m_talk ? m_talk->turn() : nullptr;
    });
    const auto boards = m_late.reach(QStringLiteral("boards"), m_boards);
    const auto onboarding = m_late.reach(QStringLiteral("onboarding"), m_onboarding);
    const auto refreshClearTray = [panels] {
        if (PanelsComposition* made = panels())
            made->refreshClearTray();
    };
    const auto boardManager = [boards]() -> BoardManager* {
        BoardsComposition* made = boards();
        return made ? &made->boards() : nullptr;
    };
    // A Talk hold or a dictation take ends the notch tour.
    const auto stopNotchTour = [onboarding] {
        if (OnboardingComposition* made = onboarding())
            made->notchTour().stop();
    };
    m_cloud = std::make_unique<CloudComposition>(CloudComposition::Needs{
        data, sys.onDeviceModel(),
        [connectors]() -> ConnectedApps* {
            ConnectorsComposition* made = connectors();
            return made ? &made->apps() : nullptr;
        }});
    VimselCloud& cloud = m_cloud->cloud();
    m_voice = std::make_unique<VoiceComposition>(VoiceComposition::Needs{
        cloud, sys.voiceOut(), sys.cueOut(), sys.musicOut(), [delegate]() -> const AssistantController* {
            AppDelegate* made = delegate();
            return made ? made->existingAssistant() : nullptr;
        }});
    SoundCues& cues = m_voice->cues();
    m_screen = std::make_unique<ScreenComposition>(ScreenComposition::Needs{
        m_engine, sys.accessibilityTree(), sys.windowList(), sys.displayList(), sys.screenCapture(),
        sys.textRecognizer(), sys.pointer(), sys.frontApps(), sys.desktop(), cues, refreshClearTray});
    m_connectors = std::make_unique<ConnectorsComposition>(ConnectorsComposition::Needs{
        cloud, cues, m_screen->companion(), openUrl, m_options.connectorTls});
    m_actions = std::make_unique<ActionsComposition>(ActionsComposition::Needs{
        sys.accessibilityTree(), sys.windowList(), sys.textRecognizer(), sys.onDeviceModel(), cloud,
        m_cloud->promptBundle(),
        [this](QList<Connector> enabled) { return m_connectors->refreshSignIns(std::move(enabled)); }});
    m_helpers = std::make_unique<HelpersComposition>(HelpersComposition::Needs{data, sys.trash()});
    // Jobs only read the account when one starts.
    m_jobs = std::make_unique<JobsComposition>(JobsComposition::Needs{
        data, cloud, m_cloud->memory(), *m_connectors, *m_helpers, sys.fileLauncher(), m_hooks.existingAssistant,
        jobCards, ResultsComposition::outcomeAsks});
    m_skills = std::make_unique<SkillsComposition>(SkillsComposition::Needs{
        sys.accessibilityTree(), sys.frontApps(), m_jobs->jobs(), m_screen->companion(), cues});
    // The results come before the job page, the notch and the job cards,
    // which show them.
    m_results = std::make_unique<ResultsComposition>(ResultsComposition::Needs{
        m_jobs->jobs(), Preferences::shared(), m_skills->research(), m_hooks.showSettings,
        [this](const QUuid& job) { m_jobPage->page().open(job); },
        [jobPageArea](const QString& path, int pixels, std::function<void(const QImage&)> done) {
            if (JobPageComposition* made = jobPageArea())
                made->thumbnails().request(path, pixels, std::move(done));
        }});
    ResultDeckService& deck = m_results->deck();
    m_jobPage = std::make_unique<JobPageComposition>(JobPageComposition::Needs{
        m_engine, m_jobs->jobs(), m_jobs->opener(), sys.shaping(), sys.dates(), sys.media(), cues,
        [cards]() -> WebLookups* {
            CardsComposition* made = cards();
            return made ? &made->webLookups() : nullptr;
        },
        deck,
        [](const Job& job) { return JobFailureClassifier::forJob(job); },
        [&deck](const Job& job) { deck.takeFailureAction(job.id); }});
    m_helperViews = std::make_unique<HelperViewsComposition>(HelperViewsComposition::Needs{
        m_engine, data, m_helpers->store(), m_jobs->jobs(), m_jobs->opener(), sys.pointer(), sys.shaping(), sys.dates(),
        m_hooks.existingAssistant, [this](const QUuid& job) { m_jobPage->page().open(job); }, m_hooks.showSettings,
        [this]() -> DaySuggestionsService* { return &m_suggestions->suggestions(); },
        [this]() -> SuggestionOffer* { return &m_suggestions->offer(); }});
    m_server = std::make_unique<ServerComposition>(ServerComposition::Needs{
        cloud, m_cloud->ai(), Preferences::shared(), sys.fileLauncher(), m_jobs->jobs().root(), m_options.libraryPort});
    m_browserSetup = std::make_unique<BrowserSetupComposition>(BrowserSetupComposition::Needs{
        data, sys.appLauncher(), sys.windowList(), sys.keyPoster(), sys.fileLauncher(), sys.folderIcons(), m_engine,
        m_server->bridge(), cues, m_hooks.existingAssistant});
    JobPage& jobPage = m_jobPage->page();
    m_notch = std::make_unique<NotchComposition>(NotchComposition::Needs{
        m_engine, sys.pointer(), sys.drags(), sys.desktop(), m_screen->inkStage(), m_jobs->jobs(), cloud, cues,
        m_screen->typedQuestion(), talkAssistant, m_hooks.assistant,
        m_hooks.detector, m_hooks.showSettings, [library]() -> std::optional<QString> {
            LibraryComposition* made = library();
            const QStringList names = made ? made->lessons().names() : QStringList();
            return names.isEmpty() ? std::nullopt : std::optional<QString>(names.first());
        },
        [&jobPage](const QUuid& job) { jobPage.open(job); }, deck, ResultsComposition::compactCardView(),
        m_results->makeCompactCard()});
    NotchSurface& notch = m_notch->surface();
    m_dictation = std::make_unique<DictationComposition>(DictationComposition::Needs{
        data, sys.speech(), sys.streamVolumes(), sys.keyPoster(), sys.activeWindow(), sys.textFields(), sys.frontApps(),
        sys.keyWatches(), cloud, cues, notch.presenter(), m_hooks.showSettings,
        [this](const QString& appID) {
            return m_skills->guidance(Skill::Use::dictation, appID.isEmpty() ? std::nullopt : std::optional(appID));
        },
        stopNotchTour});
    m_cards = std::make_unique<CardsComposition>(CardsComposition::Needs{
        m_engine, sys.dates(), sys.defaultApps(), sys.calendar(), notch.stack(), cues, m_screen->companion(),
        m_webServices, [boardManager, sketches] {
            SketchesComposition* made = sketches();
            return (boardManager() && boardManager()->openCount() > 0) || (made && made->stage().openCount() > 0);
        }});
    m_jobCards = std::make_unique<JobCardsComposition>(JobCardsComposition::Needs{
        m_engine, m_jobs->jobs(), notch, cues, m_screen->companion(), sys.noticeSynthesizer(), m_hooks.showSettings,
        m_hooks.onCall, m_hooks.existingAssistant, ResultsComposition::noticeOutcome, deck, ResultsComposition::deckView(),
        m_results->makeDeckView()});
    m_connectorOffers = std::make_unique<ConnectorOffersComposition>(ConnectorOffersComposition::Needs{
        *m_connectors, cloud, notch.presenter(), cues, m_screen->companion(), m_cards->webLookups(), sys.frontApps(),
        sys.accessibilityTree(), sys.windowList(), m_hooks.onCall});
    m_suggestions = std::make_unique<SuggestionsComposition>(SuggestionsComposition::Needs{
        m_jobs->jobs(), cloud, m_cloud->memory(), notch.presenter(), cues, m_screen->companion(), m_screen->screenshot(),
        sys.session(), sys.notifications(),
        [this](QList<Connector> enabled) { return m_connectors->refreshSignIns(std::move(enabled)); },
        // The meetings area is made later; the first sweep runs after launch.
        [meetings](double within) {
            MeetingsComposition* made = meetings();
            return made ? made->upcoming().upcomingMeetings(within) : SuggestionsComposition::noMeetings();
        }});
    m_updates = std::make_unique<UpdatesComposition>(
        UpdatesComposition::Needs{m_engine, notch.presenter(), updates, m_hooks.requestQuit});
    m_meetingsUi = std::make_unique<MeetingsUiComposition>(MeetingsUiComposition::Needs{
        delegate, m_cloud->ai(), sys.trash(), sys.dates(), sys.calendar(),
        openUrl, m_hooks.showSettings, sys.media(), sys.fileLauncher()});
    SettingsComposition::Needs settingsNeeds{
        sys.input(), sys.accessibilityTree(), m_connectors->signIn(), m_connectors->apps(), cloud, openUrl, sys.dates(),
        m_cloud->memory(), m_hooks.showSettings, m_screen->companion(), notch, m_server->bridge(),
        [library]() -> std::unique_ptr<QObject> {
            LibraryComposition* made = library();
            return made ? made->makePage() : nullptr;
        },
        m_skills->research(), [jobs = &m_jobs->jobs()] { return jobs->agentFound(); }, sys.windowList(),
        sys.fileLauncher(), sys.sampleOut(), m_options.connectorTls, sys.keychain(), sys.calendar(), sys.audio(),
        sys.speech(), sys.defaultApps(), m_updates->updater(), m_browserSetup->setup()};
    settingsNeeds.signInProblem = [connectors = m_connectors.get()](const QString& key) {
        return connectors->signInProblem(key);
    };
    settingsNeeds.setup = SettingsComposition::setupReaching(windows, delegate, onboarding);
    m_settings = std::make_unique<SettingsComposition>(settingsNeeds);
    m_onboarding = std::make_unique<OnboardingComposition>(
        OnboardingComposition::Needs{cloud, m_cloud->memory(), m_voice->music(), sys.desktop(), m_helpers->store(),
                                     m_skills->research(), m_engine, m_settings->setupAccess(), sys.input(),
                                     sys.accessibilityTree(), m_screen->companion(), m_voice->cues(),
                                     m_screen->typedQuestion(),
                                     m_late.reach<LiveDictationController>(
                                         QStringLiteral("dictation.controller"),
                                         [this] { return m_dictation->liveController(); }),
                                     m_settings->preview(),
                                     WindowKeys::Actions{m_hooks.requestQuit,
                                                         [this] { m_hooks.showSettings(SettingsNavigation::Tab::home); }}});
    m_windows = std::make_unique<WindowsComposition>(WindowsComposition::Needs{
        m_engine, m_home, sys.desktop(), sys.trayHost(), m_desktopPalette, cloud, notch.stack(), m_updates->updater(),
        m_voice->music(), m_settings->setupAccess(), settingsPages(), m_hooks.showSettings, m_hooks.requestQuit,
        [onboarding = m_onboarding.get()] { return onboarding->makeFlow(); },
        [recordings]() -> QObject* {
            RecordingsComposition* made = recordings();
            return made ? &made->fileTranscription() : nullptr;
        }});
    m_panels = std::make_unique<PanelsComposition>(PanelsComposition::Needs{
        m_engine, sys.keyPoster(), sys.frontApps(), sys.windowList(), sys.screenCapture(), data, notch.stack(), cues,
        m_screen->companion(), m_screen->overlay(), m_screen->board(), m_cards->answerCard(), m_cards->resultCard(),
        m_cards->suggestionStrip(), boardManager,
        [sketches]() -> SketchStage* {
            SketchesComposition* made = sketches();
            return made ? &made->stage() : nullptr;
        }});
    m_boards = std::make_unique<BoardsComposition>(BoardsComposition::Needs{
        m_engine, sys.shaping(), notch.stack(), cues, m_screen->companion(), m_screen->inkStage(),
        m_cards->webLookups(), m_webServices, refreshClearTray});
    m_sketches = std::make_unique<SketchesComposition>(SketchesComposition::Needs{
        m_engine, sys.shaping(), cues, m_screen->companion(), boardManager, refreshClearTray,
        [library]() -> Library* {
            LibraryComposition* made = library();
            return made ? &made->drawings() : nullptr;
        },
        [guides](std::optional<QString> folder) {
            if (GuidesComposition* made = guides())
                made->sketchLines().announceSave(folder);
        },
        sys.fileLauncher()});
    m_library = std::make_unique<LibraryComposition>(LibraryComposition::Needs{
        m_engine, data, sys.accessibilityTree(), sys.windowList(), sys.displayList(), sys.frontApps(), sys.keyPoster(),
        sys.pointer(), sys.shaping(),
        sys.fileLauncher(), m_screen->companion(), m_boards->boards(), m_cloud->memory(),
        [this](const QString& question) {
            if (AssistantController* assistant = m_hooks.assistant())
                assistant->askTyped(question);
        },
        PlatformComposition::setClipboardText,
        [this] { m_hooks.showSettings(SettingsNavigation::Tab::assistant); },
        [this, guides](const Lesson& lesson, int from) {
            GuidesComposition* made = guides();
            if (made && m_hooks.assistant())
                made->lessonPlayer().replay(lesson, from);
        },
        sys.dates(), m_sketches->stage()});
    m_guides = std::make_unique<GuidesComposition>(GuidesComposition::Needs{
        sys.windowList(), sys.displayList(), sys.frontApps(), sys.appLauncher(), sys.fileLauncher(),
        sys.screenCapture(), cues, m_screen->overlay(), m_screen->companion(), m_screen->gathering(),
        m_screen->reader(), m_actions->talkReply(), m_voice->naturalSpeaker(), cloud, *m_library, m_sketches->stage(),
        talkAssistant, talkTurn});
    m_island = std::make_unique<IslandComposition>(IslandComposition::Needs{m_engine, sys.frontApps()});
    m_talk = std::make_unique<TalkComposition>(TalkComposition::Needs{
        m_engine, sys.speech(), sys.systemVoice(), sys.accessibilityTree(), sys.windowList(), sys.displayList(),
        sys.frontApps(), sys.dates(), sys.keyPoster(), sys.pointer(), sys.appLauncher(), *m_cloud, *m_voice, *m_screen,
        *m_actions, *m_jobs, *m_jobCards, *m_notch, *m_cards, *m_panels, *m_boards, *m_guides, *m_connectors,
        *m_helpers, *m_skills, *m_library, *m_sketches,
        m_server->bridge(), m_server->files(), m_dictation->micTrouble(), sys.spotify(), sys.audioTags(),
        m_late.reach<TextInserter>(QStringLiteral("dictation.inserter"), [this] { return m_dictation->inserter(); }),
        [this](const QString& text) { notify(text); },
        [this] { return m_suggestions->suggestions().morningPaperBrief(); },
        stopNotchTour, m_late});
    m_meetings = std::make_unique<MeetingsComposition>(MeetingsComposition::Needs{
        data, sys.speech(), sys.systemAudio(), sys.windowList(), sys.processes(), sys.audio(), sys.calendar(),
        sys.dates(), sys.media(), sys.displayList(), sys.accessibilityTree(), notch, cues, m_hooks.showSettings,
        m_hooks.watchPage, openUrl, sys.session()});
    m_recordings = std::make_unique<RecordingsComposition>(RecordingsComposition::Needs{
        cloud, m_cloud->ai(), sys.speech(), sys.media(), sys.defaultApps(), sys.fileLauncher(), openUrl,
        m_late.reach<Cleaner>(QStringLiteral("dictation.cleaner"), [this] { return m_dictation->cleaner(); })});
}

ShellComposition::~ShellComposition()
{
    // Jobs on Qt's pool use the areas and the platform's services: what
    // runs ends first, and what the areas start as they go ends before the
    // platform goes.
    QThreadPool* const pool = QThreadPool::globalInstance();
    pool->waitForDone();
    // The areas go in the reverse of their order, each while those below it
    // remain; hooks that reach an area see it gone.
    const auto reset = [](auto&... areas) { (areas.reset(), ...); };
    reset(m_recordings, m_meetings, m_talk, m_island, m_guides, m_library, m_boards, m_sketches, m_panels, m_windows,
          m_settings, m_meetingsUi, m_updates, m_suggestions, m_connectorOffers, m_jobCards, m_cards, m_dictation,
          m_notch, m_browserSetup, m_server, m_helperViews, m_jobPage, m_results, m_skills, m_jobs, m_helpers,
          m_actions, m_connectors, m_screen, m_voice, m_cloud, m_onboarding);
    pool->waitForDone();
}

void ShellComposition::notify(const QString& text)
{
    m_windows->notify(text);
}

SetupAccess& ShellComposition::setupAccess()
{
    return m_settings->setupAccess();
}

SettingsPages ShellComposition::settingsPages() const
{
    SettingsPages pages = m_settings->pages();
    pages.add(SettingsNavigation::Tab::meetings, m_meetingsUi->page());
    pages.add(SettingsNavigation::Tab::helpers, m_helperViews->page());
    return pages;
}

MCPAuth::SignIn& ShellComposition::connectorSignIn()
{
    return m_settings->signIn();
}

CrashReports& ShellComposition::crashReports()
{
    return m_windows->crashReports();
}

TrayStatusItem* ShellComposition::tray() const
{
    return m_windows->tray();
}

void ShellComposition::noticeReadOnlyDataFolder()
{
    m_windows->noticeReadOnlyDataFolder();
}

AppServices ShellComposition::services()
{
    AppServices s;
    const auto provide = [&s](auto&... areas) { (areas->provide(s), ...); };
    provide(m_platform, m_cloud, m_connectorOffers, m_suggestions, m_voice, m_screen, m_actions, m_helpers, m_jobs,
            m_skills, m_jobPage, m_helperViews, m_results, m_server, m_browserSetup, m_notch, m_dictation, m_cards,
            m_updates, m_windows, m_panels, m_boards, m_sketches, m_library, m_guides, m_island, m_talk, m_meetings,
            m_recordings);
    return s;
}

void ShellComposition::attach(AppDelegate& delegate)
{
    m_delegate = &delegate;
    m_windows->attach(delegate);
    // The access checks (the sound server, the keyring, the calendars, each
    // on a worker) wait for the first window's frame.
    connect(
        &delegate, &AppDelegate::firstWindowDrawn, this,
        [this] {
            m_welcomeAhead.reset();
            setupAccess().refresh({});
        },
        Qt::SingleShotConnection);
}

} // namespace vimsel
