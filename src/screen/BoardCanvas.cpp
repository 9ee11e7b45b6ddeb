#include "screen/BoardCanvas.h"

#include "screen/InkPalette.h"
#include "screen/api/InkName.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vimsel {

namespace {

QPainterPath pathThrough(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

QPen roundPen(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

BoardCanvas::BoardCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

double BoardCanvas::strokeLength(const Stroke& stroke)
{
    double total = 0;
    for (qsizetype i = 1; i < stroke.size(); ++i)
        total += std::hypot(stroke[i].x() - stroke[i - 1].x(), stroke[i].y() - stroke[i - 1].y());
    return total;
}

QList<BoardCanvas::Stroke> BoardCanvas::meaningfulStrokes() const
{
    QList<Stroke> kept;
    for (const Stroke& stroke : m_strokes) {
        if (strokeLength(stroke) >= meaningfulLength)
            kept.append(stroke);
    }
    return kept;
}

void BoardCanvas::setTip(std::optional<QPointF> tip)
{
    m_tip = tip;
    update();
}

void BoardCanvas::empty()
{
    m_strokes.clear();
    update();
}

QPainterPath BoardCanvas::drawnOutline() const
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (const Stroke& stroke : m_strokes) {
        if (strokeLength(stroke) >= shownLength)
            outline.addPath(strokeOutline(pathThrough(stroke), roundPen(Qt::white, 8)));
    }
    if (m_tip) {
        QPainterPath ring;
        ring.addEllipse(*m_tip, 9, 9);
        outline.addPath(strokeOutline(ring, roundPen(Qt::white, 4)));
    }
    return outline;
}

void BoardCanvas::press(QPointF at)
{
    m_buttonDown = true;
    m_strokes.append({at});
    setTip(at);
}

void BoardCanvas::drag(QPointF to)
{
    if (m_strokes.isEmpty()) {
        press(to);
        return;
    }
    const double before = strokeLength(m_strokes.last());
    m_strokes.last().append(to);
    setTip(to);
    if (before < meaningfulLength && strokeLength(m_strokes.last()) >= meaningfulLength && onChange)
        onChange();
}

void BoardCanvas::release(QPointF at)
{
    m_buttonDown = false;
    setTip(followsPointer ? std::optional<QPointF>(at) : std::nullopt);
}

void BoardCanvas::mousePressEvent(QMouseEvent* event)
{
    press(event->position());
}

void BoardCanvas::mouseMoveEvent(QMouseEvent* event)
{
    drag(event->position());
}

void BoardCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    release(event->position());
}

void BoardCanvas::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    const QColor ink = penColors(currentInkName()).ink;
    const QColor white = withAlpha(Qt::white, 0.9);
    for (const Stroke& stroke : m_strokes) {
        if (strokeLength(stroke) < shownLength)
            continue;
        const QPainterPath path = pathThrough(stroke);
        painter->setPen(roundPen(white, 8));
        painter->drawPath(path);
        painter->setPen(roundPen(ink, 4.5));
        painter->drawPath(path);
    }
    if (!m_tip)
        return;
    if (!m_strokes.isEmpty() && m_strokes.last().size() >= 2 && strokeLength(m_strokes.last()) >= shownLength) {
        const Stroke& last = m_strokes.last();
        painter->setPen(roundPen(withAlpha(ink, 0.45), 6.5));
        painter->drawPath(pathThrough(last.mid(std::max<qsizetype>(0, last.size() - 18))));
    }
    painter->setPen(roundPen(white, 4));
    painter->drawEllipse(*m_tip, 9, 9);
    painter->setPen(roundPen(ink, 2));
    painter->drawEllipse(*m_tip, 9, 9);
}

} // namespace vimsel
