#pragma once

#include "app/AppServices.h"

#include <memory>

namespace vimsel {

class AIService;
class BrowserFileUploads;
class ExtensionBridge;
class Preferences;
class VideoChooser;
class VimselCloud;

namespace platform {
class FileLauncher;
}

// The local server and the browser bridge: the library page's server
// (made when the delegate first asks for it), the companion extension's
// bridge and the files the browser agent may upload. Built before Talk,
// whose browser agent drives the bridge.
class ServerComposition {
public:
    struct Needs {
        VimselCloud& cloud;
        AIService& ai;
        Preferences& preferences;
        platform::FileLauncher& fileLauncher;
        // The job folders, whose output folders uploads may come from.
        QString jobsRoot;
        // 4747; tests pick a free one (0).
        quint16 port;
    };

    explicit ServerComposition(const Needs& needs);
    ~ServerComposition();

    ExtensionBridge& bridge() { return *m_bridge; }
    BrowserFileUploads& files() { return *m_files; }

    // server.makeLibraryServer, server.browserBridge
    void provide(AppServices& services);

private:
    Needs m_needs;
    std::unique_ptr<ExtensionBridge> m_bridge;
    std::unique_ptr<BrowserFileUploads> m_files;
    std::unique_ptr<VideoChooser> m_chooser;
};

} // namespace vimsel
