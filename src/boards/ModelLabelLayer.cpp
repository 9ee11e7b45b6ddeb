#include "boards/ModelLabelLayer.h"

#include "boards/ModelItemLook.h"

namespace vimsel {

ModelLabelLayer::ModelLabelLayer(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void ModelLabelLayer::setLook(ModelItemLook* look)
{
    if (look == m_look)
        return;
    if (m_look)
        disconnect(m_look->labels(), nullptr, this, nullptr);
    m_look = look;
    if (m_look)
        connect(m_look->labels(), &ModelLabels::pointsChanged, this, [this] { update(); });
    update();
    Q_EMIT lookChanged();
}

void ModelLabelLayer::paint(QPainter* painter)
{
    if (!m_look)
        return;
    ModelLabels::draw(m_look->drawnLabels(width(), height()), *painter, {}, width(), height(), m_look->scale());
}

} // namespace vimsel
