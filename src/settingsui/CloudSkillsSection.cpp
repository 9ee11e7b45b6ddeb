/*
 * Lists the library's skills and copies a chosen one into the settings. load() and add() put the
 * section in its waiting state, signal, and hand over to a coroutine that signals again when the
 * reply is in. Whether an entry is added is worked out from the store on each read, so a settings
 * change needs no more than a signal here.
 */
#include "settingsui/CloudSkillsSection.h"

#include "cloud/CloudService.h"
#include "kit/OutsideText.h"
#include "store/Store.h"

#include <algorithm>

namespace vimsel {

CloudSkillsSection::CloudSkillsSection(Store& store, CloudService& cloud, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_cloud(&cloud)
{
    connect(&m_store, &Store::settingsChanged, this, &CloudSkillsSection::changed);
}

bool CloudSkillsSection::isAdded(const LibrarySkill& entry) const
{
    const QList<Skill>& skills = m_store.settings().skills;
    return std::any_of(skills.cbegin(), skills.cend(), [&entry](const Skill& skill) {
        return skill.name.compare(entry.name, Qt::CaseInsensitive) == 0;
    });
}

QVariantList CloudSkillsSection::items() const
{
    QVariantList list;
    for (const LibrarySkill& entry : m_items) {
        // An empty m_busy equals no slug, so no entry shows busy while nothing is being added.
        list << QVariantMap{{"slug", entry.slug},
                            {"name", entry.name},
                            {"summary", entry.summary},
                            {"added", isAdded(entry)},
                            {"busy", m_busy == entry.slug}};
    }
    return list;
}

void CloudSkillsSection::load()
{
    // With no entries yet, clearing the status makes loading() true again, so a retry shows as
    // loading.
    m_status.clear();
    m_failed = false;
    Q_EMIT changed();
    if (m_cloud)
        runLoad(this, m_cloud);
}

QCoro::Task<> CloudSkillsSection::runLoad(QPointer<CloudSkillsSection> self, QPointer<CloudService> cloud)
{
    CloudResult<QList<LibrarySkill>> result = co_await cloud->skills();
    if (!self)
        co_return;
    if (result) {
        self->m_items = std::move(result).value();
        if (self->m_items.isEmpty())
            self->m_status = QStringLiteral("No skills in the library yet.");
    } else {
        self->m_status = QStringLiteral("The skills library isn't reachable right now.");
        self->m_failed = true;
    }
    Q_EMIT self->changed();
}

void CloudSkillsSection::add(const QString& slug)
{
    // m_busy stays set until runAdd() resets it, which keeps adds one at a time.
    if (m_busy || !m_cloud)
        return;
    const auto entry = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&slug](const LibrarySkill& item) { return item.slug == slug; });
    if (entry == m_items.cend())
        return;
    m_busy = slug;
    m_status.clear();
    Q_EMIT changed();
    // The entry goes in by value, since a load() finishing during the wait replaces m_items.
    runAdd(this, m_cloud, &m_store, *entry);
}

QCoro::Task<> CloudSkillsSection::runAdd(QPointer<CloudSkillsSection> self, QPointer<CloudService> cloud, Store* store,
                                         LibrarySkill entry)
{
    const CloudResult<Skill> result = co_await cloud->skill(entry.slug);
    if (result) {
        // Settings are read after the wait, so changes made meanwhile are kept. A namesake in
        // other case is replaced: "Notes" gives way to "notes", which goes to the front.
        Settings settings = store->settings();
        settings.skills.removeIf(
            [&result](const Skill& skill) { return skill.name.compare(result->name, Qt::CaseInsensitive) == 0; });
        store->setSettings(settings);
        settings.skills.prepend(*result);
        store->setSettings(settings);
    }
    if (!self)
        co_return;
    if (!result)
        self->m_status =
            QStringLiteral("Couldn't add ") + OutsideText::isolated(entry.name) + QStringLiteral(". Try again.");
    self->m_busy.reset();
    Q_EMIT self->changed();
}

} // namespace vimsel
