#pragma once

#include "kit/KeyedListModel.h"
#include "library/api/LibraryItem.h"

#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

// The drawings the Library page shows as cards, a row each under the role
// "card": the card's texts, menu and picture as a map, made when a view
// first reads the row. Bringing it to new drawings changes only the rows
// whose card differs, so the cards that stay keep their delegates.
class LibraryCardList : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Library page's model")

public:
    enum Role { card = Qt::UserRole + 1 };
    using MakeCard = std::function<QVariantMap(const LibraryItem& item)>;

    explicit LibraryCardList(MakeCard makeCard, QObject* parent = nullptr);

    void sync(const QList<LibraryItem>& items);
    QVariantMap cardAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyAt(int row) const override { return m_rows.at(row).item.id; }
    void insertEntry(int row, int next) override;
    void removeEntry(int row) override;
    void moveEntry(int from, int to) override;
    bool updateEntry(int row, int next) override;

private:
    struct Row {
        LibraryItem item;
        // Made on the first read.
        mutable std::optional<QVariantMap> card;
    };

    MakeCard m_makeCard;
    QList<Row> m_rows;
    QList<LibraryItem> m_next;
};

} // namespace vimsel
