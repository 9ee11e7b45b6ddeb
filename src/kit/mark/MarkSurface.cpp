#include "kit/mark/MarkSurface.h"

#include "kit/mark/MarkPainter.h"

#include <QPainter>

namespace vimsel {

MarkSurface::MarkSurface(QWindow& parent)
{
    setParent(&parent);
    setFlag(Qt::WindowTransparentForInput);
}

void MarkSurface::draw(const Drawing& drawing)
{
    if (drawing == m_drawing)
        return;
    m_drawing = drawing;
    update();
}

void MarkSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(), size()), m_drawing.backdrop);
    MarkPainter::paint(painter, m_drawing.layout, m_drawing.pose, m_drawing.color, m_drawing.accent);
}

} // namespace vimsel
