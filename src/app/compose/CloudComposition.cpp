#include "app/compose/CloudComposition.h"

#include "app/compose/PlatformComposition.h"
#include "cloud/AIService.h"
#include "cloud/CloudThreadFoldAI.h"
#include "cloud/EngineAlignment.h"
#include "cloud/MemorySync.h"
#include "cloud/PromptBundle.h"
#include "cloud/PromptKeys.h"
#include "cloud/PromptTemplates.h"
#include "cloud/VimselCloud.h"
#include "connectors/api/ConnectedApps.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QPointer>

namespace vimsel {

CloudComposition::CloudComposition(const Needs& needs)
{
    CloudContext context;
    context.cloudURL = [] { return Store::shared().settings().cloudURL; };
    // The desktop's browser through xdg-open, which fails when none is set up.
    context.openURL = [](const QUrl& page, std::function<void(bool)> opened) {
        if (!PlatformComposition::openUrlHeard(page, opened) && opened)
            opened(false);
    };
    context.engines = [] { return EngineChoice::of(Store::shared().settings()); };
    context.setEngines = [](const EngineChoice& engines) {
        Settings settings = Store::shared().settings();
        engines.applyTo(settings);
        Store::shared().setSettings(settings);
    };
    context.preferences = &Preferences::shared();
    context.elevenVoiceID = [] { return Store::shared().settings().elevenVoiceID; };
    context.vimselVoice = [] { return Store::shared().settings().vimselVoice; };
    context.setElevenVoiceID = [](const QString& id) {
        Settings settings = Store::shared().settings();
        settings.elevenVoiceID = id;
        Store::shared().setSettings(settings);
    };
    const std::function<ConnectedApps*()> connectedApps = needs.connectedApps;
    context.resetConnectedApps = [connectedApps] {
        if (ConnectedApps* apps = connectedApps())
            apps->reset();
    };
    context.reloadConnectedApps = [connectedApps] {
        [](QPointer<ConnectedApps> apps) -> QCoro::Task<> {
            if (apps)
                co_await apps->refreshAccounts();
            if (apps)
                co_await apps->refresh(false);
        }(connectedApps());
    };
    context.pullMemory = [this]() -> QCoro::Task<> { return m_memorySync->pullFromCloud(); };
    context.cancelMemoryPush = [this] { m_memorySync->cancelPush(); };
    m_cloud = std::make_unique<VimselCloud>(context);

    m_foldAI = std::make_unique<CloudThreadFoldAI>(*m_cloud, [](const QString& id) {
        return PromptTemplates::builtIn().render(id);
    });
    Memory::Services memory{needs.dataFolder, Preferences::shared(), {}, m_foldAI.get(), {}};
    memory.memoryEnabled = [] { return Store::shared().settings().memoryEnabled; };
    m_memory = std::make_unique<Memory>(memory);
    m_memorySync = std::make_unique<MemorySync>(MemorySync::Services{*m_memory, *m_cloud});

    PromptBundle::Context prompts;
    prompts.cloudURL = [] { return Store::shared().settings().cloudURL; };
    prompts.token = [this] { return m_cloud->storedToken(); };
    prompts.directory = needs.dataFolder;
    prompts.keys = PromptKeys::builtIn();
    m_promptBundle = std::make_unique<PromptBundle>(prompts);
    m_ai = std::make_unique<AIService>(*m_cloud, needs.onDeviceModel);
}

CloudComposition::~CloudComposition() = default;

void CloudComposition::provide(AppServices& s)
{
    s.cloud.service = m_cloud.get();
    s.cloud.loadPromptBundle = [this] { m_promptBundle->loadCache(); };
    s.cloud.pullMemory = [this]() -> QCoro::Task<> { return m_memorySync->pullFromCloud(); };
}

} // namespace vimsel
