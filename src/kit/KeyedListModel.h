#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace vimsel {

// A list model whose rows are known by a key: bringing it to a new list of
// keys moves, inserts and removes rows and changes only rows whose value
// changed, so views keep the delegates of the rows that stay.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // The row values: the subclass keeps them in a list in row order.
    virtual QString keyAt(int row) const = 0;
    virtual void insertEntry(int row, int next) = 0;
    virtual void removeEntry(int row) = 0;
    virtual void moveEntry(int from, int to) = 0;
    // Takes entry `next` of the new list into `row`; true when it changed.
    virtual bool updateEntry(int row, int next) = 0;

    // Brings the rows to `keys` (unique), entry i of the new list being
    // the one the subclass names by `next` = i.
    void syncKeys(const QStringList& keys);
};

} // namespace vimsel
