#include "sketches/stage/SketchPartList.h"

#include "boards/ModelScenePart.h"

namespace vimsel {

namespace {

constexpr int partRole = Qt::UserRole + 1;

} // namespace

int SketchPartList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SketchPartList::data(const QModelIndex& index, int role) const
{
    if (role != partRole || !index.isValid() || index.row() >= count())
        return {};
    return QVariant::fromValue(m_parts[index.row()]);
}

QHash<int, QByteArray> SketchPartList::roleNames() const
{
    return {{partRole, "part"}};
}

void SketchPartList::append(ModelScenePart* part)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_parts.append(part);
    endInsertRows();
    Q_EMIT countChanged();
}

} // namespace vimsel
