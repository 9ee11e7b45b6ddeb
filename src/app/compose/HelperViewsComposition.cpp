/*
 * Builds the rail of pinned helpers at once and the Helpers settings page on demand, from the same
 * set of services. The constructor gives the rail its card's actions; page() returns a view with a
 * factory that assembles a new page model and its two sub-models on each call. Change signals from
 * the ideas and the jobs reload the models, and the page in turn can refresh the rail, so the rail
 * must outlive any page.
 */
#include "app/compose/HelperViewsComposition.h"

#include "helpers/HelperRail.h"
#include "helpers/HelpersPageModel.h"
#include "helpers/JobOrganizerModel.h"
#include "helpers/TodaysIdeasModel.h"
#include "jobs/BackgroundJobs.h"
#include "platform/SafeFileOpener.h"
#include "results/DaySuggestionsService.h"
#include "results/api/SuggestionOffer.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/api/AssistantController.h"

#include <QFileInfo>

namespace vimsel {

namespace {

// A folder that is gone shows nothing.
std::function<void(const Helper&)> folderOpener(HelperStore* store, platform::SafeFileOpener* opener)
{
    // The folder is looked up on every call, so a change in the store since then counts. A path
    // that is a plain file is turned away as well.
    return [store, opener](const Helper& helper) {
        const QString folder = store->folder(helper);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            opener->showFolder(folder);
    };
}

} // namespace

HelperViewsComposition::HelperViewsComposition(const Needs& needs) : m_needs(needs)
{
    HelperCardModel::Hooks card;
    card.startJob = [assistant = needs.assistant](const QString& title, const QString& brief, const Helper& helper) {
        // Asked for when a job is started, since the assistant may be made after the rail; until
        // then the card gets a notReady outcome.
        AssistantController* controller = assistant();
        if (!controller)
            return JobStartOutcome::notReady();
        return controller->startBackgroundJob(title, brief, helper, {}, std::nullopt);
    };
    card.openJobPage = needs.openJobPage;
    HelperStore* store = &needs.store;
    platform::SafeFileOpener* opener = &needs.opener;
    card.openFolder = folderOpener(store, opener);
    card.openSettings = [show = needs.showSettings] { show(SettingsNavigation::Tab::helpers); };
    card.dates = &needs.dates;
    m_rail = std::make_unique<HelperRail>(HelperRail::Needs{needs.engine, needs.store, needs.jobs, Preferences::shared(),
                                                            &needs.pointer, &needs.shaping, std::move(card)});
}

HelperViewsComposition::~HelperViewsComposition() = default;

SettingsPages::Page HelperViewsComposition::page() const
{
    // The factory gets its own copy of the needs, so it does not read this object's members later.
    // The references inside still point to the same services, and the rail still belongs to this
    // object.
    const Needs needs = m_needs;
    HelperRail* rail = m_rail.get();
    return {HelpersPageModel::view(), [needs, rail]() -> std::unique_ptr<QObject> {
                HelperStore* store = &needs.store;
                BackgroundJobs* jobs = &needs.jobs;
                platform::SafeFileOpener* opener = &needs.opener;
                // Fetched only when a page is built, because these come into being after the rail.
                // Both have to exist by then.
                DaySuggestionsService* ideas = needs.ideas();
                SuggestionOffer* offer = needs.offer();

                TodaysIdeasModel::Inputs ideasIn;
                ideasIn.current = [ideas] { return ideas->current(); };
                ideasIn.accept = [ideas](const DaySuggestion& idea) { return ideas->accept(idea); };
                ideasIn.decline = [ideas](const DaySuggestion& idea) { ideas->decline(idea, false); };
                ideasIn.sweep = [ideas] { return ideas->sweep(true); };
                ideasIn.offer = [offer](const QList<DaySuggestion>& found) { offer->show(found); };
                ideasIn.agentFound = [jobs] { return jobs->agentFound(); };
                ideasIn.checksOn = [] { return Store::shared().settings().daySuggestions; };
                ideasIn.cadence = [] { return Store::shared().settings().suggestionCadence; };
                ideasIn.dates = &needs.dates;
                auto ideasModel = std::make_unique<TodaysIdeasModel>(std::move(ideasIn));
                // The model is the receiver, so the connection ends with it. Moving ideasModel
                // into the page later passes on ownership without moving the object, and the
                // connection holds.
                QObject::connect(ideas, &DaySuggestionsService::currentChanged, ideasModel.get(),
                                 &TodaysIdeasModel::reload);

                JobOrganizerModel::Inputs organizerIn;
                organizerIn.store = store;
                organizerIn.preferences = &Preferences::shared();
                organizerIn.dataFolder = needs.dataFolder;
                organizerIn.jobs = [jobs] { return jobs->jobs(); };
                organizerIn.folder = [jobs](const Job& job) { return jobs->folder(job); };
                organizerIn.dates = &needs.dates;

                HelpersPageModel::Inputs in;
                in.store = store;
                in.preferences = &Preferences::shared();
                in.jobs = [jobs] { return jobs->jobs(); };
                in.helperJobs = [jobs](const QUuid& id) { return jobs->helperJobs(id); };
                in.refreshDock = [rail] { rail->refresh(); };
                in.openFolder = folderOpener(store, opener);
                in.openMemoryFile = [store, opener](const Helper& helper) {
                    opener->openFile(store->folder(helper), QStringLiteral("MEMORY.md"));
                };
                in.dates = &needs.dates;
                auto page = std::make_unique<HelpersPageModel>(std::move(in), std::move(ideasModel),
                                                               std::make_unique<JobOrganizerModel>(std::move(organizerIn)));
                // Connected once the page is complete. Qt drops the connection when the page is
                // destroyed, so later job changes do not reach a deleted page.
                QObject::connect(jobs, &BackgroundJobs::jobsChanged, page.get(), &HelpersPageModel::reload);
                return page;
            }};
}

void HelperViewsComposition::provide(AppServices& s)
{
    s.helpers.helperDock = m_rail.get();
}

} // namespace vimsel
