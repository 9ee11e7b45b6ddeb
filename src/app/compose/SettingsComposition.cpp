#include "app/compose/SettingsComposition.h"

#include "settingsui/ConnectorsPageModel.h"
#include "settingsui/SystemSetupAccess.h"
#include "speech/AudioDevice.h"
#include "store/Store.h"

namespace vimsel {

SettingsComposition::SettingsComposition(const Needs& needs)
    : m_signIn(needs.signIn)
    , m_apps(needs.apps)
    , m_cloud(needs.cloud)
    , m_openUrl(needs.openUrl)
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
    pages.add(SettingsNavigation::Tab::connectors,
              {QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/ConnectorsPage.qml")), [this] {
                   ConnectorsPageModel::Inputs in;
                   in.store = &Store::shared();
                   in.apps = &m_apps;
                   in.cloud = &m_cloud;
                   in.signIn = &m_signIn;
                   in.openUrl = m_openUrl;
                   return std::unique_ptr<QObject>(std::make_unique<ConnectorsPageModel>(std::move(in)));
               }});
    return pages;
}

} // namespace vimsel
