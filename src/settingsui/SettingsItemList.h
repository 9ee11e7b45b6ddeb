#pragma once

#include "kit/KeyedListModel.h"

#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The rows of an editable settings list (words, snippets, modes, rules),
// each a map with an "id", under the role "item". Bringing it to a new list
// changes only the rows that differ, so a keystroke in one row leaves the
// other rows, and the field being typed in, as they are.
class SettingsItemList : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { item = Qt::UserRole + 1 };

    explicit SettingsItemList(QObject* parent = nullptr);

    void sync(const QList<QVariantMap>& items);
    // Row `row` takes `item`, of the same id, and only that row redraws.
    void replace(int row, const QVariantMap& item);
    int count() const { return int(m_items.size()); }
    const QList<QVariantMap>& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

protected:
    QString keyAt(int row) const override { return m_keys.at(row); }
    void insertEntry(int row, int next) override;
    void removeEntry(int row) override;
    void moveEntry(int from, int to) override;
    bool updateEntry(int row, int next) override;

private:
    QList<QVariantMap> m_items;
    QStringList m_keys;
    QList<QVariantMap> m_next;
    QStringList m_nextKeys;
};

} // namespace vimsel
