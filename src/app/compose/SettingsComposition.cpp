#include "app/compose/SettingsComposition.h"

#include "actions/agents/AccessibilityCalls.h"
#include "app/AppDelegate.h"
#include "app/CrashReports.h"
#include "app/DesktopEntry.h"
#include "app/compose/OnboardingComposition.h"
#include "app/compose/WindowsComposition.h"
#include "dictation/ShortcutRecorder.h"
#include "onboarding/AccountViews.h"
#include "onboarding/api/InterviewWindow.h"
#include "onboarding/api/NotchTour.h"

#include "kit/FocusMonitor.h"
#include "notch/NotchDropTargets.h"
#include "notch/NotchMarks.h"
#include "notch/NotchSurface.h"
#include "platform/session/DesktopAccessWatch.h"
#include "platform/systemshortcuts/EmptySystemShortcutList.h"
#include "platform/systemshortcuts/GnomeSystemShortcutList.h"
#include "platform/systemshortcuts/KdeSystemShortcutList.h"
#include "screen/api/CompanionCursor.h"
#include "server/api/BrowserBridge.h"
#include "server/api/BrowserSetup.h"
#include "platform/DefaultApps.h"
#include "settingsui/AccountPageModel.h"
#include "settingsui/AgentReachModel.h"
#include "settingsui/AssistantPageModel.h"
#include "settingsui/AssistantPreview.h"
#include "settingsui/AutostartEntry.h"
#include "settingsui/ConnectorsPageModel.h"
#include "settingsui/DictionaryPageModel.h"
#include "settingsui/GeneralPageModel.h"
#include "settingsui/HistoryPageModel.h"
#include "platform/AccessibilityTree.h"
#include "settingsui/HomePageModel.h"
#include "settingsui/ModesPageModel.h"
#include "settingsui/RoutinesPageModel.h"
#include "settingsui/RunningAppChoices.h"
#include "settingsui/SetupPageModel.h"
#include "settingsui/ShortcutsPageModel.h"
#include "settingsui/SkillShareFolder.h"
#include "settingsui/SkillsPageModel.h"
#include "settingsui/SnippetsPageModel.h"
#include "settingsui/StylePageModel.h"
#include "settingsui/SystemSetupAccess.h"
#include "speech/AudioDevice.h"
#include "speech/DescribedError.h"
#include "speech/OnDeviceSpeech.h"
#include "store/DataFolder.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

namespace vimsel {

SettingsComposition::SettingsComposition(const Needs& needs)
    : m_signIn(needs.signIn)
    , m_apps(needs.apps)
    , m_cloud(needs.cloud)
    , m_openUrl(needs.openUrl)
    , m_signInProblem(needs.signInProblem)
    , m_libraryPage(needs.libraryPage)
    , m_dates(needs.dates)
    , m_memory(needs.memory)
    , m_showSettings(needs.showSettings)
    , m_defaultApps(needs.defaultApps)
    , m_cursor(needs.cursor)
    , m_notch(needs.notch)
    , m_bridge(needs.bridge)
    , m_updater(needs.updater)
    , m_browserSetup(needs.browserSetup)
    , m_research(needs.research)
    , m_agentFound(needs.agentFound)
    , m_windows(needs.windows)
    , m_share(std::make_unique<SkillShareFolder>(needs.files, qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                                 dataFolderPath()))
    , m_preview(std::make_unique<AssistantPreview>(
          AssistantPreview::Inputs{&Store::shared(), &needs.cloud, &needs.sampleOut, needs.sampleTls}))
    , m_speech(needs.speech)
    , m_tree(needs.tree)
    , m_setup(needs.setup)
{
    SystemSetupAccess::Sources sources;
    sources.input = &needs.input;
    sources.tree = &needs.tree;
    sources.microphone = [] { return !AudioDevice::inputDevices().isEmpty(); };
    sources.keychain = &needs.keychain;
    sources.calendar = &needs.calendar;
    sources.devices = &needs.audio;
    sources.x11 = [] { return QGuiApplication::platformName() == QLatin1String("xcb"); };
    platform::SpeechRecognitionService* speech = &needs.speech;
    sources.speechModel = [speech] { return onDeviceModelInstalled(*speech, Store::shared().settings().localeID); };
    platform::AudioDeviceService* audio = &needs.audio;
    sources.watchDesktop = [audio](std::function<void()> noticed) -> std::unique_ptr<QObject> {
        return std::make_unique<platform::DesktopAccessWatch>(audio, std::move(noticed));
    };
    m_access = std::make_unique<SystemSetupAccess>(sources);
    m_systemShortcuts = desktopShortcuts(qgetenv("XDG_CURRENT_DESKTOP"));
}

std::unique_ptr<platform::SystemShortcutList> SettingsComposition::desktopShortcuts(const QByteArray& currentDesktop)
{
    const QList<QByteArray> names = currentDesktop.split(':');
    if (names.contains("GNOME"))
        return std::make_unique<platform::GnomeSystemShortcutList>();
    if (names.contains("KDE"))
        return std::make_unique<platform::KdeSystemShortcutList>();
    return std::make_unique<platform::EmptySystemShortcutList>();
}

SettingsComposition::~SettingsComposition() = default;

SetupAccess& SettingsComposition::setupAccess()
{
    return *m_access;
}

std::unique_ptr<AgentReachModel> SettingsComposition::makeAgentReach() const
{
    AgentReachModel::Services services;
    services.access = m_access.get();
    services.openFolder = [open = m_openUrl](const QUrl& folder) { open(folder); };
    platform::DefaultApps* apps = &m_defaultApps;
    services.launchDefault = [apps](const QString& mimeType) { apps->launchDefaultFor(mimeType); };
    services.openGeneral = [show = m_showSettings] { show(SettingsNavigation::Tab::general); };
    return std::make_unique<AgentReachModel>(services);
}

SettingsPages SettingsComposition::pages() const
{
    // Each page of an area that is built enters here, by its tab; a page
    // left out shows the placeholder.
    SettingsPages pages;
    CloudService* cloud = &m_cloud;
    pages.add(SettingsNavigation::Tab::account,
              {AccountPageModel::view(), [cloud] {
                   AccountPageModel::Inputs in;
                   in.cloud = cloud;
                   in.codeSignInForm = AccountViews::codeSignInForm();
                   return std::make_unique<AccountPageModel>(std::move(in));
               }});
    Memory* memory = &m_memory;
    AssistantOptions::Inputs options;
    CompanionCursor* cursor = &m_cursor;
    NotchSurface* notch = &m_notch;
    BrowserBridge* bridge = &m_bridge;
    options.applyCursor = [cursor] { cursor->applySettings(); };
    options.rebuildNotch = [notch] {
        notch->marks().rebuild();
        notch->drops().rebuild();
    };
    options.lastPollAt = [bridge] { return bridge->lastPollAt(); };
    BrowserSetup* setup = &m_browserSetup;
    options.setUpExtension = [setup](const QString& browserID) { setup->startWalkThrough(browserID); };
    AssistantPreview* preview = m_preview.get();
    pages.add(SettingsNavigation::Tab::assistant, {AssistantPageModel::view(), [cloud, memory, options, preview,
                                                                                show = m_showSettings] {
                  AssistantPageModel::Inputs in;
                  in.store = &Store::shared();
                  in.preferences = &Preferences::shared();
                  in.cloud = cloud;
                  in.memory = memory;
                  in.showSettings = show;
                  in.options = options;
                  in.requestFocusAuthorization = [] { requestFocusAuthorization(); };
                  in.voicePicker = AccountViews::naturalVoicePicker();
                  in.previewVoice = [preview] { preview->previewChosenVoice(); };
                  return std::make_unique<AssistantPageModel>(std::move(in));
              }});
    platform::LocaleDateFormat* dates = &m_dates;
    pages.add(SettingsNavigation::Tab::history, {HistoryPageModel::view(), [dates] {
                  HistoryPageModel::Inputs in;
                  in.store = &Store::shared();
                  in.dates = dates;
                  in.copy = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
                  return std::make_unique<HistoryPageModel>(std::move(in));
              }});
    pages.add(SettingsNavigation::Tab::connectors,
              {QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/ConnectorsPage.qml")), [this] {
                   ConnectorsPageModel::Inputs in;
                   in.store = &Store::shared();
                   in.apps = &m_apps;
                   in.cloud = &m_cloud;
                   in.signIn = &m_signIn;
                   in.openUrl = m_openUrl;
                   in.signInProblem = m_signInProblem;
                   return std::unique_ptr<QObject>(std::make_unique<ConnectorsPageModel>(std::move(in)));
               }});
    pages.add(SettingsNavigation::Tab::skills, {SkillsPageModel::view(), [this] {
                  SkillsPageModel::Inputs in;
                  in.store = &Store::shared();
                  in.cloud = &m_cloud;
                  in.research = &m_research;
                  in.agentFound = m_agentFound;
                  in.appChoices = [windows = &m_windows](const QSet<QString>& excluding) {
                      return runningAppChoices(*windows, QStringList(excluding.cbegin(), excluding.cend()));
                  };
                  in.share = [share = m_share.get()](const Skill& skill) { return share->share(skill); };
                  return std::unique_ptr<QObject>(std::make_unique<SkillsPageModel>(std::move(in)));
              }});
    pages.add(SettingsNavigation::Tab::routines, {RoutinesPageModel::view(), [show = m_showSettings] {
                  RoutinesPageModel::Inputs in;
                  in.store = &Store::shared();
                  in.showSettings = show;
                  return std::unique_ptr<QObject>(std::make_unique<RoutinesPageModel>(std::move(in)));
              }});
    addDictationPages(pages);
    pages.add(SettingsNavigation::Tab::home, {HomePageModel::view(), [show = m_showSettings] {
                  HomePageModel::Inputs in;
                  in.store = &Store::shared();
                  in.show = show;
                  return std::make_unique<HomePageModel>(std::move(in));
              }});
    platform::SystemShortcutList* system = m_systemShortcuts.get();
    pages.add(SettingsNavigation::Tab::shortcuts, {ShortcutsPageModel::view(), [system] {
                  ShortcutsPageModel::Inputs in;
                  in.store = &Store::shared();
                  in.recorder = &ShortcutRecorder::shared();
                  in.system = system;
                  in.preferences = &Preferences::shared();
                  return std::make_unique<ShortcutsPageModel>(std::move(in));
              }});
    pages.add(SettingsNavigation::Tab::permissions, {SetupPageModel::view(), [this] {
                  return std::unique_ptr<QObject>(makeSetupPage());
              }});
    pages.add(SettingsNavigation::Tab::library,
              {QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml")), m_libraryPage});
    return pages;
}

void SettingsComposition::addDictationPages(SettingsPages& pages) const
{
    platform::SpeechRecognitionService* speech = &m_speech;
    platform::WindowList* windows = &m_windows;
    pages.add(SettingsNavigation::Tab::general, {GeneralPageModel::view(), [speech, show = m_showSettings] {
                  GeneralPageModel::Inputs in;
                  in.store = &Store::shared();
                  in.audio = AudioDevice::service();
                  in.languages = [speech] { return onDeviceLanguages(*speech); };
                  in.prepare = [speech](QString localeID) -> QCoro::Task<QString> {
                      try {
                          // A language the user picked is loaded for the next take.
                          co_await prepareOnDeviceSpeech(*speech, localeID, true, true);
                          co_return QString();
                      } catch (const std::exception& error) {
                          co_return errorDescription(error);
                      }
                  };
                  in.autostartPath = AutostartEntry::defaultPath();
                  in.autostartContents = DesktopEntry::contents(QCoreApplication::applicationFilePath());
                  in.showSettings = show;
                  return std::make_unique<GeneralPageModel>(std::move(in));
              }});
    pages.add(SettingsNavigation::Tab::modes, {ModesPageModel::view(), [windows] {
                  return std::make_unique<ModesPageModel>(&Store::shared(), windows);
              }});
    pages.add(SettingsNavigation::Tab::style, {StylePageModel::view(), [windows] {
                  return std::make_unique<StylePageModel>(&Store::shared(), &Preferences::shared(), windows);
              }});
    pages.add(SettingsNavigation::Tab::dictionary, {DictionaryPageModel::view(), [] {
                  return std::make_unique<DictionaryPageModel>(&Store::shared());
              }});
    pages.add(SettingsNavigation::Tab::snippets, {SnippetsPageModel::view(), [] {
                  return std::make_unique<SnippetsPageModel>(&Store::shared());
              }});
}

std::unique_ptr<SetupPageModel> SettingsComposition::makeSetupPage() const
{
    SetupPageModel::Inputs in;
    in.store = &Store::shared();
    in.preferences = &Preferences::shared();
    in.access = m_access.get();
    platform::AccessibilityTree* tree = &m_tree;
    in.setAccessibilityBus = [tree](bool on) { return AccessibilityCalls::switchBus(tree, on); };
    platform::SpeechRecognitionService* speech = &m_speech;
    in.prepareSpeech = [speech](QString language) -> QCoro::Task<std::optional<QString>> {
        try {
            // The page says whether the model is there; the first take loads it.
            co_await prepareOnDeviceSpeech(*speech, language, true, false);
            co_return std::nullopt;
        } catch (const std::exception& error) {
            co_return errorDescription(error);
        }
    };
    in.languageName = [](const QString& id) {
        const QLocale locale(id);
        if (locale.language() == QLocale::C)
            return QString();
        return QLocale::languageToString(locale.language())
               + (locale.territory() == QLocale::AnyTerritory
                      ? QString()
                      : QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + u')');
    };
    in.setRegular = m_setup.setRegular;
    in.showWelcome = m_setup.showWelcome;
    in.makeAgentReach = [this] { return makeAgentReach(); };
    in.replayTour = m_setup.replayTour;
    in.redoInterview = m_setup.redoInterview;
    in.updater = &m_updater;
    in.sendDiagnostics = m_setup.sendDiagnostics;
    BrowserBridge* bridge = &m_bridge;
    in.browser.lastPollAt = [bridge] { return bridge->lastPollAt(); };
    BrowserSetup* setup = &m_browserSetup;
    in.browser.installedBrowsers = [setup] {
        QList<BrowserAgentRowModel::Browser> browsers;
        for (const BrowserSetup::Browser& browser : setup->installedBrowsers())
            browsers.append({browser.name, browser.id});
        return browsers;
    };
    in.browser.setUp = [setup](const QString& browserID) { setup->startWalkThrough(browserID); };
    return std::make_unique<SetupPageModel>(std::move(in));
}

SettingsComposition::Needs::Setup SettingsComposition::setupReaching(std::function<WindowsComposition*()> windows,
                                                                   std::function<AppDelegate*()> delegate,
                                                                   std::function<OnboardingComposition*()> onboarding)
{
    Needs::Setup setup;
    setup.sendDiagnostics = [windows]() -> QCoro::Task<UpdatesSectionModel::SendResult> {
        WindowsComposition* made = windows();
        if (!made)
            co_return UpdatesSectionModel::SendResult{false, QStringLiteral("Couldn't send it: Vimsel is still starting.")};
        const CrashReports::SendResult sent = co_await made->crashReports().send(std::nullopt);
        co_return UpdatesSectionModel::SendResult{sent.success, sent.message};
    };
    setup.setRegular = [windows](bool regular) {
        if (WindowsComposition* made = windows())
            made->setRegular(regular);
    };
    setup.showWelcome = [delegate] {
        if (AppDelegate* made = delegate())
            made->showOnboardingAgain();
    };
    setup.replayTour = [onboarding] {
        if (OnboardingComposition* made = onboarding())
            made->notchTour().run(0);
    };
    setup.redoInterview = [onboarding] {
        if (OnboardingComposition* made = onboarding())
            made->interviewWindow().open();
    };
    return setup;
}

} // namespace vimsel
