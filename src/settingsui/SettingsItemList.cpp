/*
 * Brings a list model of settings items in line with a fresh list, row by row. sync gives each new
 * item a key and passes the keys to syncKeys, while the entry methods carry single steps over from
 * m_next to m_items and m_keys. Those two lists must keep the same length and order, and m_next is
 * filled only during a sync.
 */
#include "settingsui/SettingsItemList.h"

#include <QHash>

namespace vimsel {

SettingsItemList::SettingsItemList(QObject* parent) : KeyedListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &SettingsItemList::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SettingsItemList::countChanged);
}

void SettingsItemList::sync(const QList<QVariantMap>& items)
{
    // A stored list may hold one id twice: each copy is its own row.
    QHash<QString, int> seen;
    m_next = items;
    m_nextKeys.clear();
    for (const QVariantMap& entry : items) {
        const QString id = entry.value(QStringLiteral("id")).toString();
        // The count starts at 0 for a new id, so ids a, b, a become a#0, b#0, a#1.
        m_nextKeys.append(id + QLatin1Char('#') + QString::number(seen[id]++));
    }
    syncKeys(m_nextKeys);
    m_next.clear();
}

void SettingsItemList::replace(int row, const QVariantMap& item)
{
    if (row < 0 || row >= m_items.size() || m_items.at(row) == item)
        return;
    // The key stays as it was, so the new item should carry the same id.
    m_items[row] = item;
    Q_EMIT dataChanged(index(row), index(row));
}

// `row` is a place in the present list and `next` one in the new list; the two can differ.
void SettingsItemList::insertEntry(int row, int next)
{
    m_items.insert(row, m_next.at(next));
    m_keys.insert(row, m_nextKeys.at(next));
}

void SettingsItemList::removeEntry(int row)
{
    m_items.removeAt(row);
    m_keys.removeAt(row);
}

void SettingsItemList::moveEntry(int from, int to)
{
    m_items.move(from, to);
    m_keys.move(from, to);
}

bool SettingsItemList::updateEntry(int row, int next)
{
    if (m_items.at(row) == m_next.at(next))
        return false;
    m_items[row] = m_next.at(next);
    return true;
}

int SettingsItemList::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SettingsItemList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || role != item)
        return {};
    return m_items.at(index.row());
}

QHash<int, QByteArray> SettingsItemList::roleNames() const
{
    return {{item, "item"}};
}

} // namespace vimsel
