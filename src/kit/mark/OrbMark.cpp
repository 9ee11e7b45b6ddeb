/*
 * Builds the fixed pictures of the mark from vector outlines. menuBarShapes() lays out a state's
 * parts on a 20 x 20 grid, drawMenuBar() fills them with the ink, and menuBarImage() runs that on
 * a transparent image and attaches the state's description. path() stands apart: it places the
 * ring and caret of the larger design space and leaves the stroking to the caller.
 */
#include "kit/mark/OrbMark.h"

#include "kit/mark/MarkGeometry.h"

#include <QPainter>
#include <QPainterPathStroker>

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

// Turns a line into the outline of its stroke, round caps included, so that a shape can be filled
// without a pen.
QPainterPath stroked(const QPainterPath& path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

OrbMark::Shape ring(const Grid& g)
{
    // Centred on (7.9, 10), as 2.6 + 10.6 / 2 = 7.9. The inner ring and the Recording dot share
    // that centre, so move them together to keep them concentric.
    QPainterPath circle;
    circle.addEllipse(g.square(2.6, 4.7, 10.6));
    return {stroked(circle, gridStroke * g.k), 1};
}

OrbMark::Shape innerRing(const Grid& g)
{
    QPainterPath circle;
    circle.addEllipse(g.square(6, 8.1, 3.8));
    return {stroked(circle, 1.5 * g.k), 1};
}

OrbMark::Shape caret(const Grid& g, double bottom, double opacity)
{
    QPainterPath line;
    line.moveTo(g.at(16.8, 3.7));
    line.lineTo(g.at(16.8, bottom));
    return {stroked(line, gridStroke * g.k), opacity};
}

OrbMark::Shape dot(const Grid& g, double x, double y, double side)
{
    QPainterPath disc;
    disc.addEllipse(g.square(x, y, side));
    return {disc, 1};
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
    // Rounded up so that the whole 18 points fit: a ratio of 1.25 gives 22.5, hence 23 pixels.
    const int pixels = int(std::ceil(menuBarSize * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is made, which then counts in points, so the square drawn below keeps
    // a one-point margin at any ratio.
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
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Shape& shape : menuBarShapes(state, rect)) {
        QColor c = ink;
        c.setAlphaF(float(c.alphaF() * shape.opacity));
        painter.setBrush(c);
        painter.drawPath(shape.outline);
    }
    painter.restore();
}

QList<OrbMark::Shape> OrbMark::menuBarShapes(MenuBarState state, const QRectF& rect)
{
    // The shorter side sets the scale: a 16-point square gives k = 0.8 and a stroke of 1.68
    // points. Room left over in a longer side stays at the right or bottom.
    const Grid g{rect.topLeft(), std::min(rect.width(), rect.height()) / 20.0};
    switch (state) {
    case MenuBarState::Ready:
        return {ring(g), caret(g, 16.3, 1)};
    case MenuBarState::Dictating:
        return {ring(g), innerRing(g), caret(g, 16.3, 0.4)};
    case MenuBarState::Writing: {
        // Three quarters of the ring, from 270° to 180° counter-clockwise
        // (in the grid's y-down terms), leaving the top-left quarter open.
        const QRectF square = g.square(2.6, 4.7, 10.6);
        QPainterPath open;
        // Qt's 90 is the top; the negative sweep runs clockwise past the right and the bottom to
        // the left.
        open.arcMoveTo(square, 90);
        open.arcTo(square, 90, -270);
        return {{stroked(open, gridStroke * g.k), 1}, dot(g, 15.1, 8.3, 3.4)};
    }
    case MenuBarState::Recording:
        return {ring(g), dot(g, 5.6, 7.7, 4.6), caret(g, 16.3, 1)};
    case MenuBarState::Permission:
        // The caret stops at 11.7 to leave a gap above the dot, which is centred under it: 15.5 +
        // 2.6 / 2 = 16.8.
        return {ring(g), caret(g, 11.7, 1), dot(g, 15.5, 14.1, 2.6)};
    }
    return {};
}

OrbMark::Path OrbMark::path(const QRectF& rect)
{
    namespace mg = markgeometry;
    // The numbers are those of MarkLayout::defaultCrop(), 62 x 56 from (18, 22); change them
    // together, or this path no longer matches MarkShape's.
    const double unit = std::min(rect.height() / 56.0, rect.width() / 62.0);
    const double ox = rect.center().x() - unit * 62 / 2 - unit * 18;
    const double oy = rect.center().y() - unit * 56 / 2 - unit * 22;
    auto map = [&](double x, double y) { return QPointF(ox + unit * x, oy + unit * y); };

    Path out;
    out.path.addEllipse(QRectF(map(mg::ringCentre.x() - mg::ringRadius,
                                   mg::ringCentre.y() - mg::ringRadius),
                               QSizeF(2 * mg::ringRadius * unit, 2 * mg::ringRadius * unit)));
    // Starts a second subpath, so no line joins the ring to the caret.
    out.path.moveTo(map(mg::caretX, mg::caretTop));
    out.path.lineTo(map(mg::caretX, mg::caretBottom));
    out.lineWidth = mg::strokeWidth * unit;
    return out;
}

} // namespace vimsel
