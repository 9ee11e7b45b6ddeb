#pragma once

#include "settingsui/api/SettingsPages.h"

#include <memory>

namespace vimsel {

class CloudService;
class SetupAccess;
class SystemSetupAccess;

namespace platform {
class AccessibilityTree;
class InputAccess;
class LocaleDateFormat;
} // namespace platform

// The settings window's own services: the access checks its sidebar counts
// and the page table. Every area's settings page enters the table in
// pages(); a page left out shows the placeholder.
class SettingsComposition {
public:
    struct Needs {
        platform::InputAccess& input;
        platform::AccessibilityTree& tree;
        CloudService& cloud;
        platform::LocaleDateFormat& dates;
    };

    explicit SettingsComposition(const Needs& needs);
    ~SettingsComposition();

    SetupAccess& setupAccess();
    SettingsPages pages() const;

private:
    std::unique_ptr<SystemSetupAccess> m_access;
    CloudService& m_cloud;
    platform::LocaleDateFormat& m_dates;
};

} // namespace vimsel
