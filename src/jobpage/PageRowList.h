#pragma once

#include "kit/KeyedListModel.h"
#include "jobpage/PageItemList.h"
#include "jobpage/PageRow.h"

#include <QList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The page body's rows in order, known by row id, each with its items as
// a list of their own; one "steps" row stands where the live step list
// goes. Roles "rowId", "kind" and "items". When paced, the rows and items
// that a sync adds come in steps, as many as `stepMs` of work allow in
// each turn of the event loop (at least `firstItems` in the first), so
// that a long page never holds its window while its views are made; rows
// already shown are brought up to date at once.
class PageRowList : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page model")

public:
    enum Role { rowId = Qt::UserRole + 1, kind, items };
    static constexpr const char* stepsKey = "steps";

    static constexpr int stepMs = 25;
    static constexpr qsizetype firstItems = 6;

    explicit PageRowList(QObject* parent = nullptr, bool paced = false);

    // `steps` is where the step list stands, or -1 for none.
    void sync(const QList<PageRow>& rows, qsizetype steps);
    QStringList keys() const;
    // Whether rows or items of the last sync are still to come.
    bool isFilling() const { return !m_target.isEmpty(); }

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

    // Shows the target's first `units` items (a row without items counts
    // as one).
    void show(qsizetype units);
    // Shows at least `least` units and more while the step's time lasts;
    // asks for the next step while some are left.
    void fill(qsizetype least);

    bool m_paced = false;
    QList<Entry> m_rows;
    QList<Next> m_next;
    QList<Next> m_target;
    QTimer m_step;
};

} // namespace vimsel
