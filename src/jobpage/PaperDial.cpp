#include "jobpage/PaperDial.h"

#include "kit/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace vimsel {

const QPointF PaperDial::centre(7.5, 10);
const double PaperDial::circumference = 2 * M_PI * PaperDial::radius;

namespace {

QColor light(Palette::Name name)
{
    return Palette::color(name, false);
}

// The point of the ring at arc length `s`, clockwise from the top.
QPointF onRing(double s)
{
    const double angle = qDegreesToRadians(s / PaperDial::circumference * 360.0 - 90.0);
    return PaperDial::centre + QPointF(std::cos(angle), std::sin(angle)) * PaperDial::radius;
}

PaperDial::Stroke arc(double from, double to, QColor color, double opacity)
{
    PaperDial::Stroke stroke;
    stroke.arc = true;
    stroke.from = from;
    stroke.to = to;
    stroke.color = color;
    stroke.opacity = opacity;
    return stroke;
}

PaperDial::Stroke line(QList<QPointF> points, QColor color)
{
    PaperDial::Stroke stroke;
    stroke.points = std::move(points);
    stroke.color = color;
    return stroke;
}

void addMark(QList<PaperDial::Stroke>& strokes, Job::Status status)
{
    if (status == Job::Status::failed || status == Job::Status::stopped) {
        const QColor mark = light(Palette::Name::peachInk);
        strokes.append(line({{16.5, 4.0}, {16.5, 11.2}}, mark));
        strokes.append(line({{16.5, 15.6}, {16.5, 15.7}}, mark));
    } else {
        strokes.append(line({{16.5, 4.0}, {16.5, 16.0}}, light(Palette::Name::ink)));
    }
}

} // namespace

PaperDial::PaperDial(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(24, 24);
    connect(this, &PaperDial::changed, this, [this] { update(); });
}

std::pair<double, double> PaperDial::segment(int i, int n)
{
    const double pitch = circumference / n;
    const double length = std::max(pitch - 3.8, 0.6);
    return {pitch * i + 1.9, pitch * i + 1.9 + length};
}

QList<PaperDial::Stroke> PaperDial::strokes(Job::Status status, int done, int total)
{
    QList<Stroke> out;
    const QColor ink = light(Palette::Name::ink);
    const QColor accent = light(Palette::Name::accent);
    if (status == Job::Status::done) {
        out.append(arc(0, circumference, accent, 1));
        out.append(line({{14.2, 10.2}, {15.9, 12.3}, {19.0, 7.7}}, light(Palette::Name::success)));
        return out;
    }
    const int n = std::min(total, 12);
    if (n <= 0) {
        out.append(arc(0, circumference, ink, 0.18));
        if (status == Job::Status::working)
            out.append(arc(0, (-0.6184153744139443 + M_PI / 2) / (2 * M_PI) * circumference, accent, 0.6));
        addMark(out, status);
        return out;
    }
    const int d = std::clamp(done, 0, n);
    for (int i = 0; i < n; ++i) {
        const auto [from, to] = segment(i, n);
        out.append(arc(from, to, ink, 0.18));
    }
    for (int i = 0; i < d; ++i) {
        const auto [from, to] = segment(i, n);
        out.append(arc(from, to, accent, 1));
    }
    if (status == Job::Status::working && d < n) {
        const auto [from, to] = segment(d, n);
        out.append(arc(from, to, accent, 0.45));
    }
    addMark(out, status);
    return out;
}

QString PaperDial::accessibleLabel(Job::Status status, int done, int total)
{
    const QString steps = QString::number(std::min(done, total)) + QStringLiteral(" of ") + QString::number(total)
        + QStringLiteral(" steps done");
    switch (status) {
    case Job::Status::failed:
    case Job::Status::stopped: return QStringLiteral("Couldn't finish, ") + steps;
    case Job::Status::done: return QStringLiteral("Done");
    case Job::Status::working: break;
    }
    return total == 0 ? QStringLiteral("Getting started") : steps;
}

void PaperDial::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void PaperDial::setDone(int done)
{
    if (done == m_done)
        return;
    m_done = done;
    Q_EMIT changed();
}

void PaperDial::setTotal(int total)
{
    if (total == m_total)
        return;
    m_total = total;
    Q_EMIT changed();
}

void PaperDial::paint(QPainter* painter)
{
    const double unit = width() / 20.0;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->scale(unit, unit);
    for (const Stroke& stroke : strokes(Job::statusNamed(m_status).value_or(Job::Status::working), m_done, m_total)) {
        QColor color = stroke.color;
        color.setAlphaF(float(stroke.opacity));
        painter->setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        if (stroke.arc) {
            const int samples = std::max(2, int(std::ceil((stroke.to - stroke.from) / 0.25)));
            path.moveTo(onRing(stroke.from));
            for (int i = 1; i <= samples; ++i)
                path.lineTo(onRing(stroke.from + (stroke.to - stroke.from) * i / samples));
        } else {
            path.moveTo(stroke.points.first());
            for (qsizetype i = 1; i < stroke.points.size(); ++i)
                path.lineTo(stroke.points.at(i));
        }
        painter->drawPath(path);
    }
}

} // namespace vimsel
