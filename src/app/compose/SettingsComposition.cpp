#include "app/compose/SettingsComposition.h"

#include "settingsui/SystemSetupAccess.h"
#include "speech/AudioDevice.h"

namespace vimsel {

SettingsComposition::SettingsComposition(const Needs& needs)
    : m_signIn(needs.signIn)
    , m_libraryPage(needs.libraryPage)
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
    // Each page of an area that is built enters here, by its tab; a page
    // left out shows the placeholder.
    SettingsPages pages;
    pages.add(SettingsNavigation::Tab::library,
              {QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml")), m_libraryPage});
    return pages;
}

} // namespace vimsel
