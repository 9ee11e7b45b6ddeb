#include "kit/mark/OrbMark.h"

#include "kit/mark/MarkGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

struct Grid {
    QPointF origin;
    double k = 1;

    QPointF at(double x, double y) const { return origin + QPointF(x, y) * k; }
    QRectF square(double x, double y, double side) const
    {
        return QRectF(at(x, y), QSizeF(side * k, side * k));
    }
};

constexpr double gridStroke = 2.1;

QPen gridPen(const QColor& ink, double width, double k, double opacity = 1)
{
    QColor c = ink;
    c.setAlphaF(float(c.alphaF() * opacity));
    QPen pen(c, width * k);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void ring(QPainter& p, const Grid& g, const QColor& ink)
{
    p.setPen(gridPen(ink, gridStroke, g.k));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(g.square(2.6, 4.7, 10.6));
}

void caret(QPainter& p, const Grid& g, const QColor& ink, double bottom, double opacity)
{
    p.setPen(gridPen(ink, gridStroke, g.k, opacity));
    p.drawLine(g.at(16.8, 3.7), g.at(16.8, bottom));
}

void dot(QPainter& p, const Grid& g, const QColor& ink, double x, double y, double side)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(g.square(x, y, side));
}

} // namespace

QString OrbMark::accessibilityDescription(MenuBarState state)
{
    switch (state) {
    case MenuBarState::Ready:
        return QStringLiteral("Vimsel");
    case MenuBarState::Dictating:
        return QStringLiteral("Vimsel, dictating");
    case MenuBarState::Writing:
        return QStringLiteral("Vimsel, writing");
    case MenuBarState::Recording:
        return QStringLiteral("Vimsel, recording");
    case MenuBarState::Permission:
        return QStringLiteral("Vimsel, needs Accessibility");
    }
    return QStringLiteral("Vimsel");
}

QImage OrbMark::menuBarImage(MenuBarState state, qreal devicePixelRatio, const QColor& ink)
{
    const qreal ratio = std::max<qreal>(devicePixelRatio, 1);
    const int pixels = int(std::ceil(menuBarSize * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    image.setText(QStringLiteral("Description"), accessibilityDescription(state));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMenuBar(painter, state, QRectF(1, 1, 16, 16), ink);
    return image;
}

void OrbMark::drawMenuBar(QPainter& painter, MenuBarState state, const QRectF& rect,
                          const QColor& ink)
{
    const Grid g{rect.topLeft(), std::min(rect.width(), rect.height()) / 20.0};
    painter.save();
    switch (state) {
    case MenuBarState::Ready:
        ring(painter, g, ink);
        caret(painter, g, ink, 16.3, 1);
        break;
    case MenuBarState::Dictating:
        ring(painter, g, ink);
        painter.setPen(gridPen(ink, 1.5, g.k));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(g.square(6, 8.1, 3.8));
        caret(painter, g, ink, 16.3, 0.4);
        break;
    case MenuBarState::Writing: {
        // Three quarters of the ring, from 270° to 180° counter-clockwise
        // (in the grid's y-down terms), leaving the top-left quarter open.
        painter.setPen(gridPen(ink, gridStroke, g.k));
        painter.setBrush(Qt::NoBrush);
        const QRectF square = g.square(2.6, 4.7, 10.6);
        QPainterPath open;
        open.arcMoveTo(square, 90);
        open.arcTo(square, 90, -270);
        painter.drawPath(open);
        dot(painter, g, ink, 15.1, 8.3, 3.4);
        break;
    }
    case MenuBarState::Recording:
        ring(painter, g, ink);
        dot(painter, g, ink, 5.6, 7.7, 4.6);
        caret(painter, g, ink, 16.3, 1);
        break;
    case MenuBarState::Permission:
        ring(painter, g, ink);
        caret(painter, g, ink, 11.7, 1);
        dot(painter, g, ink, 15.5, 14.1, 2.6);
        break;
    }
    painter.restore();
}

OrbMark::Path OrbMark::path(const QRectF& rect)
{
    namespace mg = markgeometry;
    const double unit = std::min(rect.height() / 56.0, rect.width() / 62.0);
    const double ox = rect.center().x() - unit * 62 / 2 - unit * 18;
    const double oy = rect.center().y() - unit * 56 / 2 - unit * 22;
    auto map = [&](double x, double y) { return QPointF(ox + unit * x, oy + unit * y); };

    Path out;
    out.path.addEllipse(QRectF(map(mg::ringCentre.x() - mg::ringRadius,
                                   mg::ringCentre.y() - mg::ringRadius),
                               QSizeF(2 * mg::ringRadius * unit, 2 * mg::ringRadius * unit)));
    out.path.moveTo(map(mg::caretX, mg::caretTop));
    out.path.lineTo(map(mg::caretX, mg::caretBottom));
    out.lineWidth = mg::strokeWidth * unit;
    return out;
}

} // namespace vimsel
