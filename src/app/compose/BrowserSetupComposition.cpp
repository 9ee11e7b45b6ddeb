#include "app/compose/BrowserSetupComposition.h"

#include "app/AppIcons.h"
#include "platform/FolderIcons.h"

#include "server/api/BrowserBridge.h"
#include "server/setup/DesktopBrowserSetup.h"
#include "talk/api/AssistantController.h"
#include "voice/api/SoundCues.h"

namespace vimsel {

BrowserSetupComposition::BrowserSetupComposition(const Needs& needs)
{
    BrowserBridge* bridge = &needs.bridge;
    SoundCues* cues = &needs.cues;
    m_setup = std::make_unique<DesktopBrowserSetup>(DesktopBrowserSetup::Services{
        needs.dataFolder, needs.launcher, needs.windows, needs.keys, needs.files, needs.engine,
        [bridge] { return bridge->lastPollAt(); }, [cues] { cues->play(SoundCues::Cue::tada, 1.0); },
        [assistant = needs.existingAssistant](const QString& question) {
            if (AssistantController* controller = assistant())
                controller->askTyped(question);
        },
        [&icons = needs.folderIcons](const QString& folder) {
            icons.setIcon(folder, QString::fromLatin1(AppIcons::name), AppIcons::installedPicture());
        }});
}

BrowserSetupComposition::~BrowserSetupComposition() = default;

void BrowserSetupComposition::provide(AppServices& s)
{
    s.server.browserSetup = m_setup.get();
}

} // namespace vimsel
