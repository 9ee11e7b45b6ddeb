#include "sketches/stage/SketchLabelLayer.h"

#include "sketches/stage/StagedSketch.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace vimsel {

SketchLabelLayer::SketchLabelLayer(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void SketchLabelLayer::setSketch(StagedSketch* sketch)
{
    if (m_sketch == sketch)
        return;
    if (m_sketch)
        disconnect(m_sketch, nullptr, this, nullptr);
    m_sketch = sketch;
    if (m_sketch)
        connect(m_sketch, &StagedSketch::labelsChanged, this, [this] { update(); });
    update();
    Q_EMIT sketchChanged();
}

QMap<int, double> SketchLabelLayer::stack(const QList<ModelLabels::Placed>& labels, double width, double height)
{
    QList<int> order(labels.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&labels](int a, int b) { return labels[a].point.y() < labels[b].point.y(); });
    double last[2] = {-100, -100};
    QMap<int, double> drawn;
    for (int index : order) {
        const double wanted = std::max(labels[index].point.y(), 16.0);
        const int side = labels[index].point.x() < width * 0.5 ? 0 : 1;
        const double y = wanted <= last[side] + 26 ? last[side] + 26 : wanted;
        drawn.insert(index, y);
        last[side] = y;
    }
    for (int side = 0; side < 2; ++side) {
        if (last[side] <= height - 14)
            continue;
        const double excess = last[side] - (height - 14);
        for (auto it = drawn.begin(); it != drawn.end(); ++it) {
            const int labelSide = labels[it.key()].point.x() < width * 0.5 ? 0 : 1;
            if (labelSide == side)
                it.value() = std::max(it.value() - excess, 16.0);
        }
    }
    return drawn;
}

void SketchLabelLayer::paint(QPainter* painter)
{
    if (!m_sketch || m_sketch->labels().isEmpty())
        return;
    const QList<ModelLabels::Placed>& labels = m_sketch->labels();
    ModelLabels::draw(labels, *painter, stack(labels, width(), height()), width(), height(), 1);
}

} // namespace vimsel
