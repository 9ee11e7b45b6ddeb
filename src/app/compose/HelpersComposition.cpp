/*
 * Owns the helper store and lends it out as a plain pointer, to the background jobs through their
 * hooks and to the app through its services, so it must outlive both.
 */
#include "app/compose/HelpersComposition.h"

#include "helpers/HelperFolders.h"

namespace vimsel {

HelpersComposition::HelpersComposition(const Needs& needs)
    : m_store(std::make_unique<HelperFolders>(needs.dataFolder, needs.trash))
{
}

HelpersComposition::~HelpersComposition() = default;

HelperStore& HelpersComposition::store()
{
    return *m_store;
}

void HelpersComposition::fillJobHooks(BackgroundJobs::Hooks& hooks)
{
    HelperStore* store = m_store.get();
    hooks.findHelper = [store](const QUuid& id) { return store->helper(id); };
    hooks.makeRunFolder = [store](const Helper& helper, const QString& title) {
        return store->makeRunFolder(helper, title);
    };
    hooks.helperMemory = [store](const Helper& helper) { return store->memory(helper); };
    // A note for a helper that can no longer be found is dropped.
    hooks.remember = [store](const QUuid& id, const QString& note) {
        if (const std::optional<Helper> helper = store->helper(id))
            store->remember(note, *helper);
    };
    // The record is changed where it is stored: a rename or pin made while
    // the run worked stays.
    hooks.countRun = [store](const QUuid& id, const QDateTime& lastRun) {
        // lastRun is captured by reference, so update has to run this change before it returns.
        store->update(id, [&lastRun](Helper& helper) {
            helper.lastRun = lastRun;
            ++helper.runs;
        });
    };
}

void HelpersComposition::provide(AppServices& s)
{
    s.helpers.store = m_store.get();
}

} // namespace vimsel
