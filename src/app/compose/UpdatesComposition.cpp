#include "app/compose/UpdatesComposition.h"

#include "app/compose/PlatformComposition.h"
#include "store/Store.h"
#include "updates/AppUpdaterService.h"
#include "updates/WhatsNew.h"


namespace vimsel {

UpdatesComposition::UpdatesComposition(const Needs& needs)
{
    AppUpdaterService::Services services;
    services.engine.network = &m_network;
    services.engine.quit = needs.requestQuit;
    services.qml = &needs.engine;
    services.openURL = [](const QUrl& url) { PlatformComposition::openUrl(url); };
    services.fallbackHost = QUrl(Store::shared().settings().cloudURL).host();
    m_updater = std::make_unique<AppUpdaterService>(needs.bundle, std::move(services));
    m_whatsNew = std::make_unique<WhatsNew>(Store::shared(), &needs.notch, needs.bundle.version);
}

UpdatesComposition::~UpdatesComposition() = default;

AppUpdater& UpdatesComposition::updater()
{
    return *m_updater;
}

void UpdatesComposition::provide(AppServices& s)
{
    s.updates.updater = m_updater.get();
    s.updates.whatsNew = m_whatsNew.get();
}

} // namespace vimsel
