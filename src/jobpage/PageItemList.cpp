#include "jobpage/PageItemList.h"

namespace vimsel {

PageItemList::PageItemList(QObject* parent)
    : KeyedListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &PageItemList::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &PageItemList::countChanged);
}

QVariantMap PageItemList::get(int row) const
{
    if (row < 0 || row >= m_items.size())
        return {};
    const PageItem& item = m_items.at(row);
    return {{QStringLiteral("itemId"), item.id},
            {QStringLiteral("kind"), PageBlock::kindName(item.block.kind())},
            {QStringLiteral("block"), item.block.toVariant()}};
}

void PageItemList::sync(const QList<PageItem>& items)
{
    m_next = items;
    QStringList keys;
    for (const PageItem& item : items)
        keys.append(item.id);
    syncKeys(keys);
    m_next.clear();
}

bool PageItemList::updateEntry(int row, int next)
{
    if (m_items.at(row) == m_next.at(next))
        return false;
    m_items[row] = m_next.at(next);
    return true;
}

int PageItemList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PageItemList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PageItem& item = m_items.at(index.row());
    switch (role) {
    case itemId: return item.id;
    case kind: return PageBlock::kindName(item.block.kind());
    case block: return item.block.toVariant();
    default: return {};
    }
}

QHash<int, QByteArray> PageItemList::roleNames() const
{
    return {{itemId, "itemId"}, {kind, "kind"}, {block, "block"}};
}

} // namespace vimsel
