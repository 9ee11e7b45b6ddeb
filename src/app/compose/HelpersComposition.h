#pragma once

#include "app/AppServices.h"
#include "jobs/BackgroundJobs.h"

#include <memory>

namespace vimsel {

class HelperFolders;

namespace platform {
class FileTrash;
}

// Helpers: the helper store (helpers.json and the helpers' folders). Built
// before the jobs, whose helper runs live in its folders.
class HelpersComposition {
public:
    struct Needs {
        QString dataFolder;
        platform::FileTrash& trash;
    };

    explicit HelpersComposition(const Needs& needs);
    ~HelpersComposition();

    HelperStore& store();
    // A helper's run: found by id, its run folder and memory, and what it
    // learned and how often it ran.
    void fillJobHooks(BackgroundJobs::Hooks& hooks);

    // helpers.store
    void provide(AppServices& services);

private:
    std::unique_ptr<HelperFolders> m_store;
};

} // namespace vimsel
