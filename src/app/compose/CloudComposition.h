#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

namespace vimsel {

namespace platform {
class OnDeviceModel;
}

class AIService;
class ConnectedApps;
class Memory;
class MemorySync;
class PromptBundle;
class ThreadFoldAI;
class VimselCloud;

// The account: the cloud client, the assistant's memory and its sync, the
// prompt bundle, and the AI work over recordings and meetings. Built first:
// it needs nothing but the data folder and the on-device model.
class CloudComposition {
public:
    struct Needs {
        QString dataFolder;
        const platform::OnDeviceModel& onDeviceModel;
        // The connected apps, once the connectors are built.
        std::function<ConnectedApps*()> connectedApps;
    };

    explicit CloudComposition(const Needs& needs);
    ~CloudComposition();

    VimselCloud& cloud() { return *m_cloud; }
    Memory& memory() { return *m_memory; }
    PromptBundle& promptBundle() { return *m_promptBundle; }
    // The one AI service of recordings and meetings (the library server's
    // questions, the recording pipeline's notes).
    AIService& ai() { return *m_ai; }

    // cloud.*
    void provide(AppServices& services);

private:
    std::unique_ptr<VimselCloud> m_cloud;
    std::unique_ptr<ThreadFoldAI> m_foldAI;
    std::unique_ptr<Memory> m_memory;
    std::unique_ptr<MemorySync> m_memorySync;
    std::unique_ptr<PromptBundle> m_promptBundle;
    std::unique_ptr<AIService> m_ai;
};

} // namespace vimsel
