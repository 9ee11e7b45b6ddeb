#include "jobpage/PageRowList.h"

namespace vimsel {

void PageRowList::sync(const QList<PageRow>& rows, qsizetype steps)
{
    m_next.clear();
    for (const PageRow& row : rows)
        m_next.append({row.id(), row.kindName(), row.items});
    if (steps >= 0)
        m_next.insert(std::min(steps, m_next.size()), {QString::fromLatin1(stepsKey), QString::fromLatin1(stepsKey), {}});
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
