/*
 * Turns the stored helpers into rows of tile maps for QML and runs the editor sheet. Nothing is
 * cached between reads: the store's signal or reload() emits `changed`, and the views then ask for
 * the rows again. Edits take the other way: the sheet calls back through closures built in open(),
 * these write to the store, and the store's signal refreshes the tiles. The organiser is reloaded
 * along with the tiles because its card depends on the same helpers and jobs.
 */
#include "helpers/HelpersPageModel.h"

#include "helpers/HelperEditorModel.h"
#include "helpers/HelperMemory.h"
#include "helpers/HelperStatus.h"
#include "helpers/JobOrganizerModel.h"
#include "helpers/TodaysIdeasModel.h"
#include "helpers/api/HelperStore.h"
#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"

namespace vimsel {

namespace {

constexpr int tilesPerRow = 3;

} // namespace

// The store and the preferences must be set, as both are used here. The rail's switch is read from
// the preferences once; after that m_dockOn changes only through setDockOn.
HelpersPageModel::HelpersPageModel(Inputs inputs, std::unique_ptr<TodaysIdeasModel> ideas,
                                   std::unique_ptr<JobOrganizerModel> organizer, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_ideas(std::move(ideas))
    , m_organizer(std::move(organizer))
    , m_dockOn(HelperStore::dockEnabled(*m_in.preferences))
{
    connect(m_in.store, &HelperStore::helpersChanged, this, [this] {
        Q_EMIT changed();
        m_organizer->reload();
    });
}

HelpersPageModel::~HelpersPageModel() = default;

QUrl HelpersPageModel::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Helpers/qml/HelpersPage.qml"));
}

QVariantMap HelpersPageModel::tile(const Helper& helper) const
{
    std::optional<Job> working;
    // Jobs come newest first, so the newest working one is shown and older ones that still work
    // are passed over.
    for (const Job& job : m_in.helperJobs(helper.id)) {
        if (job.status == Job::Status::working) {
            working = job;
            break;
        }
    }
    const auto [done, total] = working ? working->checklistProgress() : std::pair{0, 0};
    return {
        {QStringLiteral("id"), helper.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("name"), OutsideText::isolated(helper.name)},
        {QStringLiteral("pinLabel"),
         QStringLiteral("Show ") + OutsideText::isolated(helper.name) + QStringLiteral(" on the screen edge")},
        {QStringLiteral("editLabel"), QStringLiteral("Edit ") + OutsideText::isolated(helper.name)},
        {QStringLiteral("role"), helper.role},
        {QStringLiteral("symbol"), helper.symbol},
        {QStringLiteral("pinned"), helper.pinned},
        {QStringLiteral("working"),
         working ? QStringLiteral("Working on ") + OutsideText::isolated(working->title) : QString()},
        {QStringLiteral("done"), done},
        {QStringLiteral("total"), std::max(total, 1)},
        {QStringLiteral("status"), m_in.dates ? HelperStatus::tile(helper.runs, helper.lastRun, m_in.now(), *m_in.dates)
                                              : QString()},
    };
}

QVariantList HelpersPageModel::tileRows() const
{
    QVariantList rows;
    const QList<Helper> helpers = m_in.store->helpers();
    for (qsizetype start = 0; start < helpers.size(); start += tilesPerRow) {
        QVariantList row;
        // The last row is padded with empty maps to keep three cells: four helpers give a second
        // row of one tile and two empty maps.
        for (qsizetype i = start; i < start + tilesPerRow; ++i)
            row.append(i < helpers.size() ? QVariant(tile(helpers[i])) : QVariant(QVariantMap()));
        rows.append(QVariant(row));
    }
    return rows;
}

void HelpersPageModel::setDockOn(bool on)
{
    if (on == m_dockOn)
        return;
    m_dockOn = on;
    // The preference is written before the hook runs, so whatever the hook reads back is already
    // the new state.
    m_in.preferences->setBool(QStringLiteral("helperDock"), on);
    if (hookFilled(bool(m_in.refreshDock), "helpers: the page", "refresh dock"))
        m_in.refreshDock();
    Q_EMIT changed();
}

void HelpersPageModel::pin(const QString& id, bool pinned)
{
    m_in.store->update(QUuid(id), [pinned](Helper& helper) { helper.pinned = pinned; });
}

void HelpersPageModel::edit(const QString& id)
{
    if (const std::optional<Helper> helper = m_in.store->helper(QUuid(id)))
        open(*helper);
}

void HelpersPageModel::newHelper()
{
    // Nothing is stored yet: the helper exists only in the sheet until save adds it, and
    // cancelling drops it.
    Helper helper;
    helper.symbol = HelperLook().symbol();
    helper.created = m_in.now();
    helper.pinned = true;
    open(helper);
}

void HelpersPageModel::reload()
{
    Q_EMIT changed();
    m_organizer->reload();
}

void HelpersPageModel::open(const Helper& helper)
{
    HelperEditorModel::Inputs in;
    in.helper = helper;
    // New means that the store doesn't know the id, so edit() and newHelper() can share this path;
    // a new helper has no memory to read.
    in.isNew = !m_in.store->helper(helper.id);
    in.runs = m_in.helperJobs(helper.id);
    in.memory = in.isNew ? QString() : HelperMemory::read(*m_in.store, helper);
    HelperStore* store = m_in.store;
    // Only what the sheet edits is written: a run that ended meanwhile
    // keeps its count. A failed write keeps the sheet and its edits.
    in.save = [this, store](const Helper& edited) {
        const auto change = [&edited](Helper& h) {
            h.name = edited.name;
            h.role = edited.role;
            h.instructions = edited.instructions;
            h.symbol = edited.symbol;
            h.pinned = edited.pinned;
        };
        // The store is asked again at save time instead of relying on isNew. A helper removed
        // while its sheet was open is therefore added back whole, while one still stored gets only
        // the five edited fields.
        const bool saved = store->helper(edited.id) ? store->update(edited.id, change) : store->add(edited);
        if (saved)
            closeEditor();
        return saved;
    };
    // The id is copied because `helper` is a reference, to a local of newHelper() for instance,
    // and is gone by the time the sheet calls remove.
    const QUuid id = helper.id;
    in.remove = [this, store, id] {
        store->remove(id);
        closeEditor();
    };
    in.cancel = [this] { closeEditor(); };
    in.openFolder = m_in.openFolder;
    in.openMemoryFile = m_in.openMemoryFile;
    in.now = m_in.now;
    in.dates = m_in.dates;
    m_editor = std::make_unique<HelperEditorModel>(std::move(in));
    Q_EMIT editorChanged();
}

void HelpersPageModel::closeEditor()
{
    // The sheet's own button may be what called: it goes on the next turn.
    if (HelperEditorModel* editor = m_editor.release())
        editor->deleteLater();
    Q_EMIT editorChanged();
}

} // namespace vimsel
