#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The rows of the meetings list in display order: section headings, the
// live row under the first heading, and one row per meeting.
class MeetingListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Meetings tab")

public:
    enum class Kind { heading, live, meeting };
    struct Item {
        Kind kind = Kind::meeting;
        // The heading in upper case, or the meeting's display title.
        QString title;
        // "Wed, Dec 17 · 2:05 PM · 42:10".
        QString detail;
        QUuid id;
        bool hasVideo = false;
        // The grey "No notes" badge: no notes and none being written.
        bool noNotes = false;
        // The first heading sits closer to the top.
        bool first = false;
        bool operator==(const Item&) const = default;
    };
    enum Role { kindRole = Qt::UserRole + 1, titleRole, detailRole, idRole, hasVideoRole, noNotesRole, firstRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Item>& items() const { return m_items; }
    // Keeps the delegates of rows that did not change.
    void setItems(const QList<Item>& items);

private:
    QList<Item> m_items;
};

} // namespace vimsel
