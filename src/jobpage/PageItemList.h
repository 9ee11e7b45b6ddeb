#pragma once

#include "kit/KeyedListModel.h"
#include "jobpage/PageBlock.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The items of one page row for the views, known by item id: roles
// "itemId", "kind" and "block" (the payload by field name).
class PageItemList : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { itemId = Qt::UserRole + 1, kind, block };

    explicit PageItemList(QObject* parent = nullptr);

    void sync(const QList<PageItem>& items);
    const QList<PageItem>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    // Item `row` as "itemId", "kind" and "block".
    Q_INVOKABLE QVariantMap get(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

protected:
    QString keyAt(int row) const override { return m_items.at(row).id; }
    void insertEntry(int row, int next) override { m_items.insert(row, m_next.at(next)); }
    void removeEntry(int row) override { m_items.removeAt(row); }
    void moveEntry(int from, int to) override { m_items.move(from, to); }
    bool updateEntry(int row, int next) override;

private:
    QList<PageItem> m_items;
    QList<PageItem> m_next;
};

} // namespace vimsel
