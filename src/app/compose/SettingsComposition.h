#pragma once

#include "connectors/api/MCPAuth.h"
#include "settingsui/api/SettingsPages.h"

#include <functional>
#include <memory>

namespace vimsel {

class SetupAccess;
class SystemSetupAccess;

namespace platform {
class AccessibilityTree;
class InputAccess;
} // namespace platform

// The settings window's own services: the access checks its sidebar counts
// and the page table. Every area's settings page enters the table in
// pages(); a page left out shows the placeholder.
class SettingsComposition {
public:
    struct Needs {
        platform::InputAccess& input;
        platform::AccessibilityTree& tree;
        // The Connectors page's browser sign-in.
        MCPAuth::SignIn& signIn;
        // A new view-model of the Library page.
        std::function<std::unique_ptr<QObject>()> libraryPage;
    };

    explicit SettingsComposition(const Needs& needs);
    ~SettingsComposition();

    SetupAccess& setupAccess();
    SettingsPages pages() const;
    MCPAuth::SignIn& signIn() { return m_signIn; }

private:
    MCPAuth::SignIn& m_signIn;
    std::function<std::unique_ptr<QObject>()> m_libraryPage;
    std::unique_ptr<SystemSetupAccess> m_access;
};

} // namespace vimsel
