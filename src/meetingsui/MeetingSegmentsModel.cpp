/*
 * Serves transcript segments as read-only rows, formatting a start time only when a view asks for
 * it.
 */
#include "meetingsui/MeetingSegmentsModel.h"

#include "kit/TimestampText.h"

namespace vimsel {

int MeetingSegmentsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_segments.size());
}

QVariant MeetingSegmentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_segments.size())
        return {};
    const MeetingSegment& segment = m_segments.at(index.row());
    switch (role) {
    case timeRole:
        return timestampText(segment.start);
    case speakerRole:
        return segment.speaker;
    case textRole:
        return segment.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> MeetingSegmentsModel::roleNames() const
{
    return {{timeRole, "time"}, {speakerRole, "speaker"}, {textRole, "text"}};
}

void MeetingSegmentsModel::setSegments(const QList<MeetingSegment>& segments)
{
    // A reset makes views drop their rows, so an equal list must not cause one.
    if (segments == m_segments)
        return;
    beginResetModel();
    m_segments = segments;
    endResetModel();
}

} // namespace vimsel
