#include "boards/WrittenTextView.h"

#include <QPainter>

namespace vimsel {

WrittenTextView::WrittenTextView(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WrittenTextView::setLook(WrittenTextLook* look)
{
    if (look == m_look)
        return;
    disconnect(m_changed);
    m_look = look;
    if (m_look) {
        m_changed = connect(m_look, &ItemLook::changed, this, [this] {
            setImplicitSize(m_look->width(), m_look->implicitHeight());
            update();
        });
        setImplicitSize(m_look->width(), m_look->implicitHeight());
    }
    update();
    Q_EMIT lookChanged();
}

void WrittenTextView::paint(QPainter* painter)
{
    if (m_look)
        m_look->paint(*painter);
}

} // namespace vimsel
