#pragma once

#include "app/AppServices.h"

#include <memory>

namespace vimsel {

class Memory;
class MemorySync;
class PromptBundle;
class ThreadFoldAI;
class VimselCloud;

// The account: the cloud client, the assistant's memory and its sync, and
// the prompt bundle. Built first: it needs nothing but the data folder.
class CloudComposition {
public:
    struct Needs {
        QString dataFolder;
    };

    explicit CloudComposition(const Needs& needs);
    ~CloudComposition();

    VimselCloud& cloud() { return *m_cloud; }
    Memory& memory() { return *m_memory; }
    PromptBundle& promptBundle() { return *m_promptBundle; }

    // cloud.*
    void provide(AppServices& services);

private:
    std::unique_ptr<VimselCloud> m_cloud;
    std::unique_ptr<ThreadFoldAI> m_foldAI;
    std::unique_ptr<Memory> m_memory;
    std::unique_ptr<MemorySync> m_memorySync;
    std::unique_ptr<PromptBundle> m_promptBundle;
};

} // namespace vimsel
