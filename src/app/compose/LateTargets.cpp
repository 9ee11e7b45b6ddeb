/*
 * Keeps one entry for each target name and counts the calls that found the target not made before
 * it was first reached. Hooks share ownership of their entry, so it stays valid for them even
 * after this object is gone.
 */
#include "app/compose/LateTargets.h"

#include "store/DiagnosticLog.h"

namespace vimsel {

LateTargets::LateTargets() = default;

LateTargets::~LateTargets() = default;

void LateTargets::Entry::note(bool found)
{
    if (found) {
        reached = true;
        return;
    }
    if (reached)
        return;
    // fetch_add gives the old count, so of three misses (0, 1, 2) only the first logs.
    if (misses.fetch_add(1) == 0)
        diagnosticLog(QStringLiteral("compose: %1 was never made").arg(name));
}

std::shared_ptr<LateTargets::Entry> LateTargets::add(const QString& name, std::function<bool()> made)
{
    for (const std::shared_ptr<Entry>& entry : m_entries)
        if (entry->name == name)
            return entry;
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->made = std::move(made);
    m_entries.push_back(entry);
    return entry;
}

QList<LateTargets::Target> LateTargets::targets() const
{
    QList<Target> out;
    // made() asks the find function directly and not through note(), so listing the targets adds
    // no miss.
    for (const std::shared_ptr<Entry>& entry : m_entries)
        out.append({entry->name, entry->made(), entry->misses});
    return out;
}

} // namespace vimsel
