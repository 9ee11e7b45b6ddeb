#include "app/compose/ServerComposition.h"

#include "cloud/VimselCloud.h"
#include "platform/Clock.h"
#include "server/BrowserFileUploads.h"
#include "server/ExtensionBridge.h"
#include "server/ExtensionManifest.h"
#include "server/FileClipboard.h"
#include "server/LocalLibraryServer.h"
#include "server/VideoFileDialog.h"

#include <QDir>
#include <QGuiApplication>

namespace vimsel {

ServerComposition::ServerComposition(const Needs& needs)
    : m_needs(needs)
    , m_bridge(std::make_unique<ExtensionBridge>(platform::Clock::system()))
    , m_files(std::make_unique<BrowserFileUploads>(QDir::homePath(), needs.jobsRoot))
    , m_chooser(std::make_unique<VideoFileDialog>())
{
}

ServerComposition::~ServerComposition() = default;

void ServerComposition::provide(AppServices& s)
{
    s.server.makeLibraryServer = [this](Store& store, RecordingPipeline& pipeline) -> std::unique_ptr<LibraryServer> {
        VimselCloud& cloud = m_needs.cloud;
        LibraryApi::Services services{store,
                                      m_needs.preferences,
                                      pipeline,
                                      m_needs.ai,
                                      [&cloud] { return cloud.canUseAI(); },
                                      *m_bridge,
                                      m_needs.fileLauncher,
                                      *m_chooser,
                                      [](const QString& path) { FileClipboard::copy(*QGuiApplication::clipboard(), path); },
                                      QDir::homePath(),
                                      ExtensionManifest::shipped().version};
        LocalLibraryServer::Config config;
        config.port = m_needs.port;
        config.extensionID = ExtensionManifest::admittedID(m_needs.preferences);
        return std::make_unique<LocalLibraryServer>(std::move(services), config);
    };
    s.server.browserBridge = m_bridge.get();
}

} // namespace vimsel
