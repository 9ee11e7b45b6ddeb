#pragma once

#include "connectors/api/MCPAuth.h"
#include "settingsui/api/SettingsPages.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

class BrowserBridge;
class CloudService;
class CompanionCursor;
class ConnectedApps;
class Memory;
class NotchSurface;
class SetupAccess;
class SystemSetupAccess;

namespace platform {
class AccessibilityTree;
class InputAccess;
class LocaleDateFormat;
class SpeechRecognitionService;
class WindowList;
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
        // The dictation pages' language checks and running applications.
        platform::SpeechRecognitionService& speech;
        platform::WindowList& windows;
    };

    explicit SettingsComposition(const Needs& needs);
    ~SettingsComposition();

    SetupAccess& setupAccess();
    SettingsPages pages() const;
    MCPAuth::SignIn& signIn() { return m_signIn; }

private:
    // General, Modes, Style, Dictionary and Snippets.
    void addDictationPages(SettingsPages& pages) const;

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
    platform::SpeechRecognitionService& m_speech;
    platform::WindowList& m_windows;
};

} // namespace vimsel
