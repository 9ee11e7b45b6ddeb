#include "app/MenuActions.h"

#include "app/WindowHost.h"
#include "app/ShellLink.h"
#include "cloud/CloudService.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

namespace vimsel {

namespace {

using Tab = SettingsNavigation::Tab;
using Window = WindowHost::Window;

} // namespace

MenuActions::Services MenuActions::Services::from(const AppServices& s)
{
    return {s.shell.openUrl, s.updates.updater, s.notch.homePanel, s.meetings.meetingLinks, s.cloud.service,
            s.shell.preferences};
}

MenuActions::MenuActions(Host& host, Services services, QObject& lifetime)
    : m_app(host)
    , m_services(std::move(services))
    , m_weak(&lifetime)
{
}

void MenuActions::perform(const MenuRow& row)
{
    switch (row.action) {
    case MenuAction::none:
        return;
    case MenuAction::openSetup:
        m_app.showSettings(Tab::permissions);
        return;
    case MenuAction::openAccount:
        m_app.showSettings(Tab::account);
        return;
    case MenuAction::openMeetings:
        m_app.showSettings(Tab::meetings);
        return;
    case MenuAction::openHistory:
        m_app.showSettings(Tab::history);
        return;
    case MenuAction::openSettings:
        m_app.showSettings(Tab::home);
        return;
    case MenuAction::toggleDictation:
        toggleDictation();
        return;
    case MenuAction::pasteLast:
        m_app.controller().pasteLast();
        return;
    case MenuAction::toggleMeetingPause:
        toggleMeetingPause();
        return;
    case MenuAction::toggleMeeting:
        toggleMeeting();
        return;
    case MenuAction::openFileTranscription:
        m_app.windows().showFileTranscription();
        return;
    case MenuAction::openLibrary:
        openLibrary();
        return;
    case MenuAction::pickStyle:
        pickStyle(row.represented);
        return;
    case MenuAction::pickMode:
        pickMode(row.represented);
        return;
    case MenuAction::pickEngine:
        pickEngine(row.represented);
        return;
    case MenuAction::pickLanguage:
        pickLanguage(row.represented);
        return;
    case MenuAction::checkForUpdates:
        checkForUpdates();
        return;
    case MenuAction::relaunchToUpdate:
        relaunchToUpdate();
        return;
    case MenuAction::quit:
        m_app.requestQuit();
        return;
    }
}

void MenuActions::toggleDictation()
{
    DictationController& dictation = m_app.controller();
    switch (dictation.phase().kind) {
    case DictationController::Phase::Kind::idle:
    case DictationController::Phase::Kind::message:
        dictation.begin(DictationMode::dictation, true);
        return;
    case DictationController::Phase::Kind::recording:
        dictation.finish();
        return;
    case DictationController::Phase::Kind::processing:
        return;
    }
}

void MenuActions::toggleMeeting()
{
    runMeetingToggle();
}

QCoro::Task<> MenuActions::runMeetingToggle()
{
    QPointer<QObject> weak = m_weak;
    MeetingRecorder& meetings = m_app.meetings();
    if (meetings.isRecording()) {
        // The recorder hands the meeting to its finish hook.
        co_await meetings.stop();
        co_return;
    }
    co_await meetings.start(std::nullopt, std::nullopt);
    if (!weak)
        co_return;
    const std::optional<QString> error = m_app.meetings().error();
    m_app.controller().showMessage(error ? *error : QStringLiteral("Meeting notes started."), false);
}

void MenuActions::toggleMeetingPause()
{
    MeetingRecorder& meetings = m_app.meetings();
    if (meetings.isPaused())
        meetings.resume();
    else
        meetings.pause();
}

void MenuActions::openLibrary()
{
    const std::optional<QUrl> base = m_app.library().baseURL();
    if (!base) {
        m_app.controller().showMessage(QStringLiteral("The library isn't available yet."), false);
        return;
    }
    if (hookFilled(bool(m_services.openUrl), "app: menu actions", "open url"))
        m_services.openUrl(*base);
}

void MenuActions::pickStyle(const QString& choice)
{
    const std::optional<WritingStyle> style = fromRaw<WritingStyle>(choice);
    if (!style)
        return;
    Settings settings = m_app.settings();
    settings.defaultStyle = *style;
    m_app.store().setSettings(settings);
}

void MenuActions::pickMode(const QString& choice)
{
    Settings settings = m_app.settings();
    const QUuid id = QUuid::fromString(choice);
    if (id.isNull())
        settings.forcedModeID.reset(); // chosen by the front application again
    else
        settings.forcedModeID = id;
    m_app.store().setSettings(settings);
}

void MenuActions::pickEngine(const QString& choice)
{
    const std::optional<CleanupEngineKind> engine = fromRaw<CleanupEngineKind>(choice);
    if (!engine)
        return;
    Settings settings = m_app.settings();
    settings.cleanupEngine = *engine;
    m_app.store().setSettings(settings);
}

void MenuActions::pickLanguage(const QString& choice)
{
    Settings settings = m_app.settings();
    const QString cloud = QStringLiteral("cloud:");
    if (choice == QStringLiteral("cloud:any")) {
        settings.transcriptionEngine = TranscriptionEngine::cloudWhisper;
        settings.whisperLanguage.clear();
    } else if (choice.startsWith(cloud)) {
        settings.transcriptionEngine = TranscriptionEngine::cloudWhisper;
        settings.whisperLanguage = choice.mid(cloud.size());
    } else {
        settings.localeID = choice;
        settings.transcriptionEngine = TranscriptionEngine::apple;
    }
    m_app.store().setSettings(settings);
}

void MenuActions::checkForUpdates()
{
    if (AppUpdater* updater = m_services.updater)
        updater->checkForUpdates();
}

void MenuActions::relaunchToUpdate()
{
    if (AppUpdater* updater = m_services.updater)
        updater->installNow();
}

bool MenuActions::reopen()
{
    WindowHost& windows = m_app.windows();
    bool visible = false;
    // No desktop raises them on a second launch: the app does.
    for (const Window window : {Window::settings, Window::fileTranscription, Window::welcome}) {
        if (windows.isVisible(window)) {
            windows.bringToFront(window);
            visible = true;
        }
    }
    if (!visible && hookFilled(bool(m_services.homePanel), "app: menu actions", "home panel"))
        m_services.homePanel->toggle();
    return visible;
}

void MenuActions::openLinks(const QStringList& links)
{
    for (const QString& link : links)
        openLink(link);
}

void MenuActions::openLink(const QString& text)
{
    const ShellLink link = ShellLink::parse(text);
    switch (link.kind) {
    case ShellLink::Kind::Ignored:
        diagnosticLog(QStringLiteral("links: ignored a link (") + link.note + QLatin1Char(')'));
        return;
    case ShellLink::Kind::Meeting:
        diagnosticLog(QStringLiteral("links: opening a meeting link"));
        if (!link.meetingID) {
            diagnosticLog(QStringLiteral("links: ") + link.note);
            m_app.showSettings(Tab::meetings);
        } else if (MeetingLinks* meetings = m_services.meetingLinks) {
            meetings->show(*link.meetingID);
        } else {
            m_app.showSettings(Tab::meetings);
        }
        return;
    case ShellLink::Kind::SignIn: {
        if (link.email && hookFilled(bool(m_services.cloud), "app: menu actions", "cloud"))
            m_services.cloud->prefillSignIn(*link.email);
        WindowHost& windows = m_app.windows();
        windows.activate();
        if (windows.isVisible(Window::welcome))
            windows.bringToFront(Window::welcome);
        else if (m_app.settings().hasCompletedOnboarding)
            m_app.showSettings(Tab::account);
        else
            m_app.showWelcome();
        return;
    }
    case ShellLink::Kind::BrowserSignIn:
        diagnosticLog(QStringLiteral("links: opening a sign-in callback"));
        finishBrowserSignIn(link.url);
        return;
    }
}

QCoro::Task<> MenuActions::finishBrowserSignIn(QUrl url)
{
    QPointer<QObject> weak = m_weak;
    bool signedIn = false;
    QString refusal = QStringLiteral("no account service");
    if (CloudService* cloud = m_services.cloud) {
        const CloudResult<void> result = co_await cloud->finishBrowserSignIn(std::move(url));
        signedIn = result.ok();
        if (!signedIn)
            refusal = result.error().description();
    }
    if (!signedIn)
        diagnosticLog(QStringLiteral("links: the sign-in callback failed: ") + refusal);
    if (!weak)
        co_return;
    WindowHost& windows = m_app.windows();
    windows.activate();
    if (windows.isVisible(Window::welcome))
        windows.bringToFront(Window::welcome);
    else if (windows.isVisible(Window::settings))
        windows.bringToFront(Window::settings);
    else if (!signedIn)
        m_app.showSettings(Tab::account);
}

void MenuActions::applyCaptureVisibility()
{
    // On when the preference is missing or holds something else.
    const bool visible = !m_services.preferences
                         || m_services.preferences->boolValue(QStringLiteral("showInRecordings"), true);
    m_app.windows().applyCaptureVisibility(visible);
}

} // namespace vimsel
