#pragma once

// The composition root. Each area is built by its own file under
// src/app/compose/ (<Area>Composition.h/.cpp): a class that takes a small
// `Needs` struct of what it uses from the platform and the areas below it,
// exposes what higher areas may use, and fills its slots of AppServices in
// `provide()`. The platform's backends are picked in PlatformComposition;
// this class only makes it first and calls the areas in order.
//
// A new area adds its compose file and one call: a member below, made in the
// constructor after the areas it needs (and reset in the destructor in the
// reverse order), and its `provide()` in services(). It then takes its rows
// out of the waiting table of tests/app/tst_composition.cpp; that test fails
// while a row names a built slot, and when a slot is empty without a row.

#include "app/AppServices.h"
#include "app/compose/DelegateHooks.h"
#include "app/compose/LateTargets.h"
#include "app/views/HomeWindowPanel.h"
#include "cards/WebServiceAddresses.h"
#include "connectors/api/MCPAuth.h"
#include "updates/UpdateBundle.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QQmlComponent>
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
class TalkComposition;
class TrayStatusItem;
class UpdatesComposition;
class VoiceComposition;
class OnboardingComposition;
class PlatformComposition;
class WindowsComposition;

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

        // The program's: the library port VIMSEL_LIBRARY_PORT names (0 for
        // any free one, which the log names; tests run the program beside
        // others), else 4747.
        static Options forProgram();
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
    BoardsComposition& boards() const { return *m_boards; }
    ScreenComposition& screen() const { return *m_screen; }
    TalkComposition& talk() const { return *m_talk; }
    GuidesComposition& guides() const { return *m_guides; }
    VoiceComposition& voice() const { return *m_voice; }
    OnboardingComposition& onboarding() const { return *m_onboarding; }
    SettingsComposition& settings() const { return *m_settings; }
    // The objects made after the hooks that reach them.
    const LateTargets& lateTargets() const { return m_late; }

    // A short notice: the tray's bubble, or the home window without a tray.
    void notify(const QString& text);
    // Once the shell is up: says once that nothing will be saved when the
    // data folder is read-only, naming the folder.
    void noticeReadOnlyDataFolder();

private:
    void makeAreas(const UpdateBundle& updates);

    Options m_options;
    // What the areas reach of the areas, the delegate and the objects made
    // after them; outlives them all.
    LateTargets m_late;
    QQmlEngine m_engine;
    // A new user's welcome, its types loading on the QML loader's thread
    // while the areas are built; let go once the first window has drawn.
    std::unique_ptr<QQmlComponent> m_welcomeAhead;
    DelegateHooks m_hooks;
    WebServiceAddresses m_webServices;

    // The platform's backends.
    std::unique_ptr<PlatformComposition> m_platform;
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
    std::unique_ptr<ResultsComposition> m_results;
    std::unique_ptr<JobPageComposition> m_jobPage;
    std::unique_ptr<HelperViewsComposition> m_helperViews;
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
