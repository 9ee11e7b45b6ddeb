/*
 * Serves a flat list of rows to QML, with a role for each field of an item. Views read m_items
 * through rowCount() and data(), under the names roleNames() gives. New rows come in through
 * setItems(), which compares them with the held ones and tells the views no more than it must.
 */
#include "meetingsui/MeetingListModel.h"

namespace vimsel {

int MeetingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MeetingListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item& item = m_items.at(index.row());
    switch (role) {
    case kindRole:
        return item.kind == Kind::heading ? QStringLiteral("heading")
            : item.kind == Kind::live     ? QStringLiteral("live")
                                          : QStringLiteral("meeting");
    case titleRole:
        return item.title;
    case detailRole:
        return item.detail;
    case idRole:
        return item.id.toString(QUuid::WithoutBraces);
    case hasVideoRole:
        return item.hasVideo;
    case noNotesRole:
        return item.noNotes;
    case firstRole:
        return item.first;
    default:
        return {};
    }
}

QHash<int, QByteArray> MeetingListModel::roleNames() const
{
    return {{kindRole, "kind"},         {titleRole, "title"},       {detailRole, "detail"}, {idRole, "meetingId"},
            {hasVideoRole, "hasVideo"}, {noNotesRole, "noNotes"},   {firstRole, "first"}};
}

void MeetingListModel::setItems(const QList<Item>& items)
{
    if (items == m_items)
        return;
    // With the same count, rows are compared by position and just the differing ones are
    // announced; dataChanged without a role list stands for every role. Any change in count takes
    // the reset below, which makes views build their delegates again.
    if (items.size() == m_items.size()) {
        for (qsizetype row = 0; row < items.size(); ++row) {
            if (items.at(row) == m_items.at(row))
                continue;
            m_items[row] = items.at(row);
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

} // namespace vimsel
