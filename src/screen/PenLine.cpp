#include "screen/PenLine.h"

#include "kit/StrokeEnd.h"
#include "kit/mark/ReduceMotion.h"

#include <QEasingCurve>
#include <QPainter>

namespace vimsel {

PenLine::PenLine(const QPainterPath& path, double width, const QColor& ink, const QColor& edge, QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_width(width)
    , m_ink(ink)
    , m_edge(edge)
{
    const double grow = 2 * width + 4;
    const QRectF frame = path.boundingRect().adjusted(-grow, -grow, grow, grow);
    setPosition(frame.topLeft());
    setSize(frame.size());
    m_path = path.translated(-frame.topLeft());
    m_length = m_path.length();
    setAntialiasing(true);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.3, 0), QPointF(0.2, 1), QPointF(1, 1));
    m_drawIn.setEasingCurve(curve);
    m_drawIn.setStartValue(0.0);
    m_drawIn.setEndValue(1.0);
    connect(&m_drawIn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setStrokeEnd(value.toDouble()); });
}

void PenLine::setStrokeEnd(double end)
{
    m_strokeEnd = end;
    update();
}

void PenLine::setInkDashes(const QList<qreal>& dashes)
{
    m_dashes = dashes;
    update();
}

void PenLine::draw(double seconds)
{
    if (reduceMotion() || seconds <= 0) {
        m_drawIn.stop();
        setStrokeEnd(1);
        return;
    }
    m_drawIn.stop();
    m_drawIn.setDuration(int(seconds * 1000));
    m_drawIn.start();
}

QPen PenLine::edgePen() const
{
    QPen edge(m_edge, m_width + 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    applyStrokeEnd(edge, m_strokeEnd, m_length);
    return edge;
}

QPainterPath PenLine::drawnOutline() const
{
    if (m_strokeEnd <= 0)
        return {};
    if (!m_outline || m_outline->first != m_strokeEnd)
        m_outline = std::make_pair(m_strokeEnd, strokeOutline(m_path, edgePen()));
    return m_outline->second;
}

void PenLine::paint(QPainter* painter)
{
    if (m_strokeEnd <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(edgePen());
    painter->drawPath(m_path);
    QPen ink(m_ink, m_width, Qt::SolidLine, m_dashes.isEmpty() ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    if (m_dashes.isEmpty()) {
        applyStrokeEnd(ink, m_strokeEnd, m_length);
    } else {
        // Qt counts dashes in line widths.
        QList<qreal> pattern;
        for (const qreal d : m_dashes)
            pattern << d / m_width;
        ink.setDashPattern(pattern);
    }
    painter->setPen(ink);
    painter->drawPath(m_path);
}

} // namespace vimsel
