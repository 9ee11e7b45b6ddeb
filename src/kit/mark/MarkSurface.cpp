/*
 * Paints the mark into a child window's backing store, both when a new drawing arrives and when
 * the window is exposed.
 */
#include "kit/mark/MarkSurface.h"

#include "kit/mark/MarkPainter.h"

#include <QPainter>

namespace vimsel {

MarkSurface::MarkSurface(QWindow& parent)
    : QWindow(&parent)
    , m_store(this)
{
    setSurfaceType(QSurface::RasterSurface);
    setFlag(Qt::WindowTransparentForInput);
}

void MarkSurface::draw(const Drawing& drawing)
{
    if (drawing == m_drawing)
        return;
    // Kept even while the window is not exposed, when paint() returns early; the next expose event
    // then draws the latest one.
    m_drawing = drawing;
    paint();
}

void MarkSurface::exposeEvent(QExposeEvent*)
{
    paint();
}

void MarkSurface::paint()
{
    if (!isExposed())
        return;
    const QRect area(QPoint(), size());
    if (m_store.size() != area.size())
        m_store.resize(area.size());
    m_store.beginPaint(area);
    {
        // The block ends the painter before endPaint(), which needs painting on the store to be
        // over.
        QPainter painter(m_store.paintDevice());
        painter.fillRect(area, m_drawing.backdrop);
        MarkPainter::paint(painter, m_drawing.layout, m_drawing.pose, m_drawing.color, m_drawing.accent);
    }
    m_store.endPaint();
    m_store.flush(area);
}

} // namespace vimsel
