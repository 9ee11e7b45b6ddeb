#include "boards/PaperTrace.h"

#include "kit/Palette.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QQuickPaintedItem>

#include <algorithm>

namespace vimsel {

namespace {

constexpr double inkWidth = 3;
constexpr double orbSide = 14;

// A round orb in the accent colour with a white rim.
class TraceOrb final : public QQuickPaintedItem {
public:
    explicit TraceOrb(QQuickItem* parent) : QQuickPaintedItem(parent)
    {
        setAntialiasing(true);
        setSize(QSizeF(orbSide, orbSide));
    }
    void paint(QPainter* painter) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::white, 2));
        painter->setBrush(Palette::light(Palette::Name::accent));
        painter->drawEllipse(QRectF(1, 1, orbSide - 2, orbSide - 2));
    }
};

void fadeAway(QQuickItem* item, double seconds)
{
    if (!item)
        return;
    auto* fade = new QPropertyAnimation(item, "opacity", item);
    fade->setDuration(int(seconds * 1000));
    fade->setEndValue(0.0);
    QObject::connect(fade, &QAbstractAnimation::finished, item, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// One side of the outline, drawn from its start up to a fraction of it.
class PaperStroke final : public QQuickPaintedItem {
public:
    PaperStroke(QQuickItem* parent, QPointF from, QPointF to) : QQuickPaintedItem(parent), m_from(from), m_to(to)
    {
        setAntialiasing(true);
        const QRectF box = QRectF(from, to).normalized().adjusted(-inkWidth, -inkWidth, inkWidth, inkWidth);
        setPosition(box.topLeft());
        setSize(box.size());
        setVisible(false);
    }
    double length() const { return QLineF(m_from, m_to).length(); }
    void setDrawn(double fraction)
    {
        fraction = std::clamp(fraction, 0.0, 1.0);
        if (fraction == m_drawn)
            return;
        m_drawn = fraction;
        setVisible(fraction > 0);
        update();
    }
    void paint(QPainter* painter) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Palette::light(Palette::Name::ink), inkWidth, Qt::SolidLine, Qt::RoundCap));
        const QPointF origin = position();
        const QPointF end = m_from + (m_to - m_from) * m_drawn;
        painter->drawLine(m_from - origin, end - origin);
    }

private:
    QPointF m_from;
    QPointF m_to;
    double m_drawn = 0;
};

PaperTrace::PaperTrace(QQuickItem& stage, const QRectF& frame)
    : m_frame(frame)
{
    const QPointF corners[] = {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
    for (int i = 0; i < 4; ++i)
        m_sides << new PaperStroke(&stage, corners[i], corners[(i + 1) % 4]);
    m_orb = new TraceOrb(&stage);
    m_orb->setVisible(false);
}

PaperTrace::~PaperTrace()
{
    for (const QPointer<PaperStroke>& side : m_sides)
        delete side.data();
    delete m_orb.data();
}

QPointF PaperTrace::tip(const QRectF& frame, double fraction)
{
    const double w = frame.width();
    const double h = frame.height();
    double along = std::clamp(fraction, 0.0, 1.0) * 2 * (w + h);
    if (along <= w)
        return frame.topLeft() + QPointF(along, 0);
    along -= w;
    if (along <= h)
        return frame.topRight() + QPointF(0, along);
    along -= h;
    if (along <= w)
        return frame.bottomRight() - QPointF(along, 0);
    along -= w;
    return frame.bottomLeft() - QPointF(0, along);
}

void PaperTrace::setProgress(double fraction)
{
    double left = std::clamp(fraction, 0.0, 1.0) * 2 * (m_frame.width() + m_frame.height());
    for (const QPointer<PaperStroke>& side : m_sides) {
        if (!side)
            continue;
        const double length = side->length();
        side->setDrawn(length > 0 ? left / length : 1);
        left = std::max(0.0, left - length);
    }
    if (m_orb) {
        m_orb->setVisible(true);
        m_orb->setPosition(tip(m_frame, fraction) - QPointF(orbSide / 2, orbSide / 2));
    }
}

void PaperTrace::fadeOutAndRemove(double seconds)
{
    for (QPointer<PaperStroke>& side : m_sides)
        fadeAway(std::exchange(side, nullptr), seconds);
    fadeAway(m_orb.data(), seconds);
    m_orb = nullptr;
}

} // namespace vimsel
