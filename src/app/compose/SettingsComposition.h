#pragma once

#include "connectors/api/MCPAuth.h"
#include "settingsui/UpdatesSectionModel.h"
#include "settingsui/api/SettingsPages.h"

#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class AppDelegate;
class AssistantPreview;
class OnboardingComposition;
class WindowsComposition;
class AgentReachModel;
class AppUpdater;
class BrowserBridge;
class BrowserSetup;
class CloudService;
class CompanionCursor;
class ConnectedApps;
class Memory;
class NotchSurface;
class SetupAccess;
class SkillResearch;
class SkillShareFolder;
class SetupPageModel;
class SystemSetupAccess;

namespace platform {
class AccessibilityTree;
class AudioOut;
class FileLauncher;
class AudioDeviceService;
class Calendar;
class DefaultApps;
class InputAccess;
class KeychainService;
class LocaleDateFormat;
class WindowList;
class SpeechRecognitionService;
class SystemShortcutList;
} // namespace platform

// The settings window's own services: the access checks its sidebar counts
// and the page table. Every area's settings page enters the table in
// pages(); a page left out shows the placeholder.
class SettingsComposition {
public:
    struct Needs {
        platform::InputAccess& input;
        platform::AccessibilityTree& tree;
        // The Connectors page's browser sign-in, connected apps and account.
        MCPAuth::SignIn& signIn;
        ConnectedApps& apps;
        CloudService& cloud;
        // The shell's URL opener.
        std::function<bool(const QUrl&)> openUrl;
        platform::LocaleDateFormat& dates;
        Memory& memory;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        CompanionCursor& cursor;
        NotchSurface& notch;
        BrowserBridge& bridge;
        // A new view-model of the Library page.
        std::function<std::unique_ptr<QObject>()> libraryPage;
        // The Skills page's research, running apps and shared files.
        SkillResearch& research;
        std::function<bool()> agentFound;
        platform::WindowList& windows;
        platform::FileLauncher& files;
        // The voice samples' own output, and the roots their requests
        // trust (the system's when none).
        platform::AudioOut& sampleOut;
        std::optional<QSslConfiguration> sampleTls;
        // What "What agents can reach" reads and opens.
        platform::KeychainService& keychain;
        platform::Calendar& calendar;
        platform::AudioDeviceService& audio;
        platform::SpeechRecognitionService& speech;
        platform::DefaultApps& defaultApps;
        // The Setup page's updater and the browser rows' extension set-up.
        AppUpdater& updater;
        BrowserSetup& browserSetup;
        // The Setup page's services, from areas made later.
        struct Setup {
            UpdatesSectionModel::Send sendDiagnostics;
            // The shell's taskbar presence, and the welcome window.
            std::function<void(bool regular)> setRegular;
            std::function<void()> showWelcome;
            // The notch tour from its start, and the setup interview.
            std::function<void()> replayTour;
            std::function<void()> redoInterview;
        } setup = {};
        // Why a connector's sign-in last failed to refresh, by its
        // keychain key; none while it is fine.
        std::function<std::optional<QString>(const QString& key)> signInProblem = {};
    };

    explicit SettingsComposition(const Needs& needs);
    ~SettingsComposition();

    // The Setup page's services, reaching the windows, the delegate and the
    // onboarding, made after the settings area, once the page is shown.
    static Needs::Setup setupReaching(std::function<WindowsComposition*()> windows,
                                      std::function<AppDelegate*()> delegate,
                                      std::function<OnboardingComposition*()> onboarding);

    SetupAccess& setupAccess();
    AssistantPreview& preview() { return *m_preview; }
    // The desktop's own shortcuts, by XDG_CURRENT_DESKTOP ("ubuntu:GNOME"):
    // GNOME's and KDE's are read, other desktops report none.
    static std::unique_ptr<platform::SystemShortcutList> desktopShortcuts(const QByteArray& currentDesktop);
    SettingsPages pages() const;
    // The Setup page's "What agents can reach", for as long as it shows.
    std::unique_ptr<AgentReachModel> makeAgentReach() const;
    MCPAuth::SignIn& signIn() { return m_signIn; }

private:
    // General, Modes, Style, Dictionary and Snippets.
    void addDictationPages(SettingsPages& pages) const;
    std::unique_ptr<SetupPageModel> makeSetupPage() const;

    MCPAuth::SignIn& m_signIn;
    ConnectedApps& m_apps;
    CloudService& m_cloud;
    std::function<bool(const QUrl&)> m_openUrl;
    std::function<std::optional<QString>(const QString&)> m_signInProblem;
    std::function<std::unique_ptr<QObject>()> m_libraryPage;
    std::unique_ptr<SystemSetupAccess> m_access;
    platform::LocaleDateFormat& m_dates;
    Memory& m_memory;
    std::function<void(SettingsNavigation::Tab)> m_showSettings;
    platform::DefaultApps& m_defaultApps;
    CompanionCursor& m_cursor;
    NotchSurface& m_notch;
    BrowserBridge& m_bridge;
    AppUpdater& m_updater;
    BrowserSetup& m_browserSetup;
    SkillResearch& m_research;
    std::function<bool()> m_agentFound;
    platform::WindowList& m_windows;
    std::unique_ptr<SkillShareFolder> m_share;
    std::unique_ptr<AssistantPreview> m_preview;
    platform::SpeechRecognitionService& m_speech;
    platform::AccessibilityTree& m_tree;
    Needs::Setup m_setup;
    std::unique_ptr<platform::SystemShortcutList> m_systemShortcuts;
};

} // namespace vimsel
