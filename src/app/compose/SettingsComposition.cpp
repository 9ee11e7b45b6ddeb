#include "app/compose/SettingsComposition.h"

#include "settingsui/SystemSetupAccess.h"
#include "speech/AudioDevice.h"

namespace vimsel {

SettingsComposition::SettingsComposition(const Needs& needs)
    : m_signIn(needs.signIn)
{
    SystemSetupAccess::Sources sources;
    sources.input = &needs.input;
    sources.tree = &needs.tree;
    sources.microphone = [] { return !AudioDevice::inputDevices().isEmpty(); };
    m_access = std::make_unique<SystemSetupAccess>(sources);
}

SettingsComposition::~SettingsComposition() = default;

SetupAccess& SettingsComposition::setupAccess()
{
    return *m_access;
}

SettingsPages SettingsComposition::pages() const
{
    // Each page of an area that is built enters here, by its tab:
    //   pages.add(SettingsNavigation::Tab::general, {view, makeModel});
    // Every page is still to come; they show the placeholder.
    return {};
}

} // namespace vimsel
