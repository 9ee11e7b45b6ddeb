#include "jobpage/PageRowList.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>

namespace vimsel {

PageRowList::PageRowList(QObject* parent, bool paced)
    : KeyedListModel(parent)
    , m_paced(paced)
{
    m_step.setSingleShot(true);
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, [this] { fill(1); });
}

void PageRowList::sync(const QList<PageRow>& rows, qsizetype steps)
{
    m_target.clear();
    for (const PageRow& row : rows)
        m_target.append({row.id(), row.kindName(), row.items});
    if (steps >= 0)
        m_target.insert(std::min(steps, m_target.size()), {QString::fromLatin1(stepsKey), QString::fromLatin1(stepsKey), {}});
    if (!m_paced) {
        show(m_target.size());
        m_target.clear();
        return;
    }
    m_step.stop();
    fill(firstItems);
}

void PageRowList::fill(qsizetype least)
{
    // The work is counted in items (a row without items counts as one):
    // a row of a long list comes in steps too. Every row shown now stays
    // in what is shown, with as many items as it shows.
    const auto units = [](const Next& row) { return std::max<qsizetype>(1, row.items.size()); };
    QHash<QString, qsizetype> shown;
    for (const Entry& entry : std::as_const(m_rows))
        shown.insert(entry.id, std::max(1, entry.items->count()));
    qsizetype total = 0;
    qsizetype count = 0;
    for (const Next& row : std::as_const(m_target)) {
        if (const auto at = shown.constFind(row.id); at != shown.cend())
            count = total + std::min(units(row), *at);
        total += units(row);
    }
    QElapsedTimer spent;
    spent.start();
    count = std::min(total, std::max(count, least));
    show(count);
    while (count < total && spent.elapsed() < stepMs)
        show(++count);
    if (count < total)
        m_step.start();
    else
        m_target.clear();
}

void PageRowList::show(qsizetype units)
{
    m_next.clear();
    for (const Next& row : std::as_const(m_target)) {
        if (units <= 0)
            break;
        m_next.append(row);
        if (row.items.size() > units)
            m_next.last().items.resize(units);
        units -= std::max<qsizetype>(1, row.items.size());
    }
    QStringList keys;
    for (const Next& next : std::as_const(m_next))
        keys.append(next.id);
    syncKeys(keys);
    m_next.clear();
}

QStringList PageRowList::keys() const
{
    QStringList out;
    for (const Entry& entry : m_rows)
        out.append(entry.id);
    return out;
}

void PageRowList::insertEntry(int row, int next)
{
    auto* list = new PageItemList(this);
    list->sync(m_next.at(next).items);
    m_rows.insert(row, {m_next.at(next).id, m_next.at(next).kind, list});
}

void PageRowList::removeEntry(int row)
{
    // Views may still hold the list while they take the row away.
    m_rows.at(row).items->deleteLater();
    m_rows.removeAt(row);
}

bool PageRowList::updateEntry(int row, int next)
{
    Entry& entry = m_rows[row];
    entry.items->sync(m_next.at(next).items);
    if (entry.kind == m_next.at(next).kind)
        return false;
    entry.kind = m_next.at(next).kind;
    return true;
}

int PageRowList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PageRowList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Entry& entry = m_rows.at(index.row());
    switch (role) {
    case rowId: return entry.id;
    case kind: return entry.kind;
    case items: return QVariant::fromValue(entry.items);
    default: return {};
    }
}

QHash<int, QByteArray> PageRowList::roleNames() const
{
    return {{rowId, "rowId"}, {kind, "kind"}, {items, "items"}};
}

} // namespace vimsel
