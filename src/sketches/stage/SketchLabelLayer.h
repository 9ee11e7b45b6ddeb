#pragma once

#include "boards/ModelLabels.h"
#include "sketches/stage/StagedSketch.h"

#include <QMap>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The flat layer above a sketch's scene: its labels as pills beside the
// model, stacked 26 apart on each side. It takes no mouse events.
class SketchLabelLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StagedSketch* sketch READ sketch WRITE setSketch NOTIFY sketchChanged)

public:
    explicit SketchLabelLayer(QQuickItem* parent = nullptr);

    StagedSketch* sketch() const { return m_sketch; }
    void setSketch(StagedSketch* sketch);
    void paint(QPainter* painter) override;

    // The drawn height of each label, by index.
    static QMap<int, double> stack(const QList<ModelLabels::Placed>& labels, double width, double height);

Q_SIGNALS:
    void sketchChanged();

private:
    QPointer<StagedSketch> m_sketch;
};

} // namespace vimsel
