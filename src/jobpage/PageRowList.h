#pragma once

#include "kit/KeyedListModel.h"
#include "jobpage/PageItemList.h"
#include "jobpage/PageRow.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The page body's rows in order, known by row id, each with its items as
// a list of their own; one "steps" row stands where the live step list
// goes. Roles "rowId", "kind" and "items".
class PageRowList : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page model")

public:
    enum Role { rowId = Qt::UserRole + 1, kind, items };
    static constexpr const char* stepsKey = "steps";

    using KeyedListModel::KeyedListModel;

    // `steps` is where the step list stands, or -1 for none.
    void sync(const QList<PageRow>& rows, qsizetype steps);
    QStringList keys() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyAt(int row) const override { return m_rows.at(row).id; }
    void insertEntry(int row, int next) override;
    void removeEntry(int row) override;
    void moveEntry(int from, int to) override { m_rows.move(from, to); }
    bool updateEntry(int row, int next) override;

private:
    struct Entry {
        QString id;
        QString kind;
        PageItemList* items = nullptr;
    };
    struct Next {
        QString id;
        QString kind;
        QList<PageItem> items;
    };

    QList<Entry> m_rows;
    QList<Next> m_next;
};

} // namespace vimsel
