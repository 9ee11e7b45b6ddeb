#include "screen/MarkGeometry.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vimsel::markGeometry {

MarkKind kind(const QString& shape, const QString& label, double w, double h)
{
    const bool sized = w != 0 || h != 0;
    if (shape == QLatin1String("arrow"))
        return MarkKind::arrow;
    if (shape == QLatin1String("note") && !label.isEmpty())
        return MarkKind::note;
    if (shape == QLatin1String("underline") && sized)
        return MarkKind::underline;
    if (shape == QLatin1String("check"))
        return MarkKind::check;
    if (shape == QLatin1String("cross"))
        return MarkKind::cross;
    if (shape == QLatin1String("strike") && sized)
        return MarkKind::strike;
    if (shape == QLatin1String("spotlight") && sized)
        return MarkKind::spotlight;
    if (shape == QLatin1String("connect"))
        return MarkKind::connect;
    if (w == 0 && h == 0)
        return MarkKind::ring;
    if (w * h > 60'000 || h > 120)
        return MarkKind::outline;
    return MarkKind::brackets;
}

std::optional<qint64> integer(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Negative accumulation reaches the lowest value too.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<qint64> badgeNumber(const QString& label)
{
    if (label.size() >= 3)
        return std::nullopt;
    return integer(label);
}

QRectF connectTarget(const QString& label, QSizeF display, QPointF centre)
{
    QList<double> numbers;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    for (const QString& piece : label.split(u',', Qt::SkipEmptyParts)) {
        if (!decimal.match(piece).hasMatch())
            continue;
        const double value = piece.toDouble();
        if (std::isfinite(value))
            numbers << value;
    }
    if (numbers.size() != 4)
        return {centre.x() + 80, centre.y(), 1, 1};
    const double W = display.width(), H = display.height();
    return {W * (numbers[0] - numbers[2] / 2), H * (numbers[1] - numbers[3] / 2), W * numbers[2], H * numbers[3]};
}

QPointF edgePoint(const QRectF& rect, QPointF toward, QPointF fallback)
{
    const QPointF c = rect.center();
    const double dx = toward.x() - c.x(), dy = toward.y() - c.y();
    if (std::abs(dx) <= 0.1 && std::abs(dy) <= 0.1)
        return fallback;
    double t = std::numeric_limits<double>::infinity();
    if (dx != 0)
        t = std::min(t, rect.width() / 2 / std::abs(dx));
    if (dy != 0)
        t = std::min(t, rect.height() / 2 / std::abs(dy));
    return {c.x() + t * dx, c.y() + t * dy};
}

QPainterPath leaderPath(QPointF from, QPointF to)
{
    const QPointF mid = (from + to) / 2;
    const QPointF control = mid + 0.22 * QPointF(-(to.y() - from.y()), to.x() - from.x());
    QPainterPath path(from);
    path.quadTo(control, to);
    const double theta = std::atan2(to.y() - control.y(), to.x() - control.x());
    for (const double side : {-0.45, 0.45}) {
        path.moveTo(to);
        path.lineTo(to - 11 * QPointF(std::cos(theta + side), std::sin(theta + side)));
    }
    return path;
}

namespace {

// A line from a through the corner c to b, rounded with radius r.
void corner(QPainterPath& path, QPointF a, QPointF c, QPointF b, double r)
{
    const auto towards = [](QPointF from, QPointF to, double d) {
        const QPointF v = to - from;
        const double len = std::hypot(v.x(), v.y());
        return len > 0 ? from + v * (d / len) : from;
    };
    path.moveTo(a);
    path.lineTo(towards(c, a, r));
    path.quadTo(c, towards(c, b, r));
    path.lineTo(b);
}

} // namespace

QPainterPath cornerBrackets(const QRectF& g, double radius)
{
    double a = 0.45 * std::min(g.width(), g.height());
    double r = radius;
    if (a >= 22) {
        a = 22;
        r = std::min(r, 21.0);
    } else if (a >= 10) {
        r = std::min(r, a - 1);
    } else {
        a = 10;
        r = std::min(r, 9.0);
    }
    QPainterPath path;
    corner(path, {g.left(), g.top() + a}, g.topLeft(), {g.left() + a, g.top()}, r);
    corner(path, {g.right() - a, g.top()}, g.topRight(), {g.right(), g.top() + a}, r);
    corner(path, {g.right(), g.bottom() - a}, g.bottomRight(), {g.right() - a, g.bottom()}, r);
    corner(path, {g.left() + a, g.bottom()}, g.bottomLeft(), {g.left(), g.bottom() - a}, r);
    return path;
}

QPainterPath underline(const QRectF& r)
{
    const double b = r.bottom() + 3;
    const double s = r.width() + 5;
    const int n = std::max(1, int(std::lround(s / 25)));
    const double d = s / n;
    quint64 v = quint64(qint64(std::trunc(r.left() + r.top()))) | 1;
    v ^= v << 13;
    v ^= v >> 7;
    v ^= v << 17;
    const double j = double(v % 10'000) / 10'000;
    const double x0 = r.left() - 2;
    QPainterPath path({x0, b + 0.8 * j});
    for (int i = 0; i < n; ++i)
        path.quadTo({x0 + d * i + d / 2, b + (i % 2 == 0 ? -3.5 : 3.5)}, {x0 + d * (i + 1), b});
    return path;
}

QPainterPath tick(double x0, double y0)
{
    QPainterPath path({x0, y0 + 11});
    path.lineTo(x0 + 7, y0 + 19);
    path.lineTo(x0 + 22, y0);
    return path;
}

QPainterPath cross(double x0, double y0)
{
    QPainterPath path({x0, y0 + 3});
    path.lineTo(x0 + 15, y0 + 18);
    path.moveTo(x0 + 15, y0 + 2);
    path.lineTo(x0 + 1, y0 + 18);
    return path;
}

QPointF keepInside(QPointF centre, QSizeF item, QSizeF stage)
{
    const auto clamp = [](double v, double low, double high) { return std::min(std::max(v, low), high); };
    return {clamp(centre.x(), item.width() / 2 + 8, stage.width() - item.width() / 2 - 8),
            clamp(centre.y(), item.height() / 2 + 8, stage.height() - item.height() / 2 - 8)};
}

} // namespace vimsel::markGeometry
