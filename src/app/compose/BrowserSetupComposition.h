#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class BrowserBridge;
class DesktopBrowserSetup;
class SoundCues;

namespace platform {
class AppLauncher;
class FileLauncher;
class FolderIcons;
class KeyPoster;
class WindowList;
} // namespace platform

// The browser extension's set-up: its copy in the data folder, the
// installed browsers and the walk-through card. Built after the server,
// whose bridge tells it when the extension connects.
class BrowserSetupComposition {
public:
    struct Needs {
        QString dataFolder;
        platform::AppLauncher& launcher;
        platform::WindowList& windows;
        platform::KeyPoster& keys;
        platform::FileLauncher& files;
        // Gives the extension's copy the app's icon.
        platform::FolderIcons& folderIcons;
        QQmlEngine& engine;
        BrowserBridge& bridge;
        SoundCues& cues;
        // The assistant when the delegate made it, else none.
        std::function<AssistantController*()> existingAssistant;
    };

    explicit BrowserSetupComposition(const Needs& needs);
    ~BrowserSetupComposition();

    DesktopBrowserSetup& setup() { return *m_setup; }

    // server.browserSetup
    void provide(AppServices& services);

private:
    std::unique_ptr<DesktopBrowserSetup> m_setup;
};

} // namespace vimsel
