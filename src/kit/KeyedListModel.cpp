#include "kit/KeyedListModel.h"

#include <QSet>

namespace vimsel {

void KeyedListModel::syncKeys(const QStringList& keys)
{
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (wanted.contains(keyAt(row)))
            continue;
        beginRemoveRows({}, row, row);
        removeEntry(row);
        endRemoveRows();
    }
    for (int i = 0; i < keys.size(); ++i) {
        if (i < rowCount() && keyAt(i) == keys.at(i)) {
            if (updateEntry(i, i))
                Q_EMIT dataChanged(index(i), index(i));
            continue;
        }
        int from = -1;
        for (int row = i + 1; row < rowCount() && from < 0; ++row)
            if (keyAt(row) == keys.at(i))
                from = row;
        if (from < 0) {
            beginInsertRows({}, i, i);
            insertEntry(i, i);
            endInsertRows();
            continue;
        }
        beginMoveRows({}, from, from, {}, i);
        moveEntry(from, i);
        endMoveRows();
        if (updateEntry(i, i))
            Q_EMIT dataChanged(index(i), index(i));
    }
}

} // namespace vimsel
