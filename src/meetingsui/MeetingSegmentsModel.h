#pragma once

#include "store/Meeting.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A transcript's lines for a lazy list: a row's time, speaker and text are
// made only while a view shows it, so a long transcript costs its segments
// and the rows on screen.
class MeetingSegmentsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the meeting page")

public:
    enum Role { timeRole = Qt::UserRole + 1, speakerRole, textRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Resets the rows when the lines changed.
    void setSegments(const QList<MeetingSegment>& segments);

private:
    QList<MeetingSegment> m_segments;
};

} // namespace vimsel
