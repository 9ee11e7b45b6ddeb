#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class ModelScenePart;

// The parts of a sketch's scene, a row each for the part's life: a part is
// added once and changes in place, so its 3-D objects are made once and
// are never rebuilt for another part. The role "part" is its object.
class SketchPartList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its sketch")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_parts.size()); }
    void append(ModelScenePart* part);

Q_SIGNALS:
    void countChanged();

private:
    QList<ModelScenePart*> m_parts;
};

} // namespace vimsel
