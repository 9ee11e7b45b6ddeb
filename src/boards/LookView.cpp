#include "boards/LookView.h"

#include <QHoverEvent>
#include <QPainter>

namespace vimsel {

LookView::LookView(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LookView::setLook(ItemLook* look)
{
    if (look == m_look)
        return;
    disconnect(m_changed);
    m_look = look;
    if (m_look) {
        m_changed = connect(m_look, &ItemLook::changed, this, [this] {
            fit();
            update();
        });
        setAcceptHoverEvents(m_look->hovers());
    }
    fit();
    update();
    Q_EMIT lookChanged();
}

void LookView::fit()
{
    if (m_look)
        setImplicitSize(m_look->width(), m_look->implicitHeight());
}

void LookView::paint(QPainter* painter)
{
    if (m_look)
        m_look->paint(*painter);
}

void LookView::hoverMoveEvent(QHoverEvent* event)
{
    if (m_look)
        m_look->hover(event->position());
}

void LookView::hoverLeaveEvent(QHoverEvent*)
{
    if (m_look)
        m_look->endHover();
}

} // namespace vimsel
