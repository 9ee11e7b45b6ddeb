#pragma once

#include "connectors/api/MCPAuth.h"
#include "settingsui/UpdatesSectionModel.h"
#include "settingsui/api/SettingsPages.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

class AppUpdater;
class BrowserBridge;
class CloudService;
class CompanionCursor;
class ConnectedApps;
class Memory;
class NotchSurface;
class SetupAccess;
class SetupPageModel;
class SystemSetupAccess;

namespace platform {
class AccessibilityTree;
class InputAccess;
class SpeechRecognitionService;
class LocaleDateFormat;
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
        // The Setup page's services, from areas made later.
        struct Setup {
            platform::SpeechRecognitionService* speech = nullptr;
            AppUpdater* updater = nullptr;
            UpdatesSectionModel::Send sendDiagnostics;
            // The shell's taskbar presence, and the welcome window.
            std::function<void(bool regular)> setRegular;
            std::function<void()> showWelcome;
        } setup = {};
    };

    explicit SettingsComposition(const Needs& needs);
    ~SettingsComposition();

    SetupAccess& setupAccess();
    // The desktop's own shortcuts, by XDG_CURRENT_DESKTOP ("ubuntu:GNOME"):
    // GNOME's and KDE's are read, other desktops report none.
    static std::unique_ptr<platform::SystemShortcutList> desktopShortcuts(const QByteArray& currentDesktop);
    SettingsPages pages() const;
    MCPAuth::SignIn& signIn() { return m_signIn; }

private:
    std::unique_ptr<SetupPageModel> makeSetupPage() const;

    MCPAuth::SignIn& m_signIn;
    ConnectedApps& m_apps;
    CloudService& m_cloud;
    std::function<bool(const QUrl&)> m_openUrl;
    std::function<std::unique_ptr<QObject>()> m_libraryPage;
    std::unique_ptr<SystemSetupAccess> m_access;
    platform::LocaleDateFormat& m_dates;
    Memory& m_memory;
    std::function<void(SettingsNavigation::Tab)> m_showSettings;
    CompanionCursor& m_cursor;
    NotchSurface& m_notch;
    BrowserBridge& m_bridge;
    platform::AccessibilityTree& m_tree;
    Needs::Setup m_setup;
    std::unique_ptr<platform::SystemShortcutList> m_systemShortcuts;
};

} // namespace vimsel
