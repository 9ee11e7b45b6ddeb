/*
 * Builds each glyph's outline as a QPainterPath from fixed coordinates on a 20-unit grid. path()
 * works out one scale and origin for the rectangle, and Grid turns points and boxes into pixels
 * with them. The shapes are therefore written in grid units only, and the parts of a glyph are
 * added one after another to the same path.
 */
#include "helpers/HelperGlyphShape.h"

#include <algorithm>
#include <initializer_list>

namespace vimsel {

namespace {

// Grid points to the rectangle's pixels.
struct Grid {
    QPointF origin;
    double unit;
    QPointF at(double x, double y) const { return origin + QPointF(x * unit, y * unit); }
    QRectF box(double left, double top, double width, double height) const
    {
        return {at(left, top), QSizeF(width * unit, height * unit)};
    }
};

// Starts a new subpath at the first point, so the line is not joined to parts drawn before it. A
// closed one gets a join where its ends meet, an open one keeps two capped ends.
void polyline(QPainterPath& path, const Grid& g, std::initializer_list<QPointF> points, bool closed)
{
    bool first = true;
    for (const QPointF& point : points) {
        const QPointF at = g.at(point.x(), point.y());
        if (first)
            path.moveTo(at);
        else
            path.lineTo(at);
        first = false;
    }
    if (closed)
        path.closeSubpath();
}

void line(QPainterPath& path, const Grid& g, QPointF from, QPointF to)
{
    polyline(path, g, {from, to}, false);
}

} // namespace

QPainterPath HelperGlyphShape::path(HelperGlyph glyph, const QRectF& rect)
{
    const double unit = std::min(rect.width(), rect.height()) / grid;
    // Grid point (10, 10) lands on the rectangle's centre. For a 40 by 20 rectangle at (0, 0) the
    // unit is 1 and the origin (10, 0), so grid point (4, 4) is drawn at (14, 4).
    const Grid g{rect.center() - QPointF(10 * unit, 10 * unit), unit};
    QPainterPath p;
    switch (glyph) {
    case HelperGlyph::magnifier:
        p.addEllipse(g.box(4, 4, 10, 10));
        // The handle starts 5.66 units from the lens's centre (9, 9); the ring's stroke reaches
        // 5.8, so no gap shows between them.
        line(p, g, {13, 13}, {17, 17});
        break;
    case HelperGlyph::blocks:
        // The squares stand 2 units apart, which leaves 0.4 clear between their 1.6 wide strokes.
        p.addRect(g.box(4, 11, 5, 5));
        p.addRect(g.box(11, 11, 5, 5));
        p.addRect(g.box(7.5, 4, 5, 5));
        break;
    case HelperGlyph::pencil:
        polyline(p, g, {{13.5, 4.5}, {15.5, 6.5}, {8, 14}, {5, 14.8}, {5.8, 11.8}}, true);
        break;
    case HelperGlyph::calendar:
        p.addRect(g.box(4, 5, 12, 11));
        line(p, g, {4, 8.5}, {16, 8.5});
        line(p, g, {7.5, 3.5}, {7.5, 6.5});
        line(p, g, {12.5, 3.5}, {12.5, 6.5});
        break;
    case HelperGlyph::envelope:
        p.addRect(g.box(3, 5.5, 14, 9));
        polyline(p, g, {{3.5, 6}, {10, 11}, {16.5, 6}}, false);
        break;
    case HelperGlyph::chart:
        line(p, g, {4, 16}, {4, 10});
        line(p, g, {10, 16}, {10, 4});
        line(p, g, {16, 16}, {16, 10});
        break;
    case HelperGlyph::document:
        polyline(p, g, {{6, 3}, {11.5, 3}, {15, 6.5}, {15, 17}, {6, 17}}, true);
        polyline(p, g, {{11.5, 3}, {11.5, 6.5}, {15, 6.5}}, false);
        break;
    case HelperGlyph::globe:
        p.addEllipse(g.box(3, 3, 14, 14));
        line(p, g, {3, 10}, {17, 10});
        p.moveTo(g.at(10, 3));
        p.cubicTo(g.at(12.2, 5.4), g.at(12.2, 14.6), g.at(10, 17));
        // Back to the top: a curve starts at the current position, which the first one left at the
        // bottom.
        p.moveTo(g.at(10, 3));
        p.cubicTo(g.at(7.8, 5.4), g.at(7.8, 14.6), g.at(10, 17));
        break;
    case HelperGlyph::clock:
        p.addEllipse(g.box(3, 3, 14, 14));
        polyline(p, g, {{10, 6}, {10, 10}, {13, 12}}, false);
        break;
    case HelperGlyph::star:
        polyline(p, g,
                 {{10, 3}, {12.2, 7.6}, {17.2, 8.3}, {13.6, 11.8}, {14.5, 16.8}, {10, 14.4}, {5.5, 16.8},
                  {6.4, 11.8}, {2.8, 8.3}, {7.8, 7.6}},
                 true);
        break;
    case HelperGlyph::folder:
        p.moveTo(g.at(3, 6.5));
        p.quadTo(g.at(3, 5), g.at(4.5, 5));
        p.lineTo(g.at(8, 5));
        p.lineTo(g.at(9.5, 7));
        p.lineTo(g.at(15.5, 7));
        p.quadTo(g.at(17, 7), g.at(17, 8.5));
        p.lineTo(g.at(17, 14.5));
        p.quadTo(g.at(17, 16), g.at(15.5, 16));
        p.lineTo(g.at(4.5, 16));
        p.quadTo(g.at(3, 16), g.at(3, 14.5));
        // This closing line is the folder's left side, from (3, 14.5) up to (3, 6.5).
        p.closeSubpath();
        break;
    case HelperGlyph::person: {
        p.addEllipse(g.box(7, 4, 6, 6));
        // Upper half of the circle of radius 5.5 around (10, 16.5), left over the top to the right.
        const QRectF shoulders = g.box(10 - 5.5, 16.5 - 5.5, 11, 11);
        // Without this move arcTo would draw a line from the head to the shoulder. Qt counts
        // angles counter-clockwise from 3 o'clock, hence 180 for the left end and a negative
        // sweep.
        p.arcMoveTo(shoulders, 180);
        p.arcTo(shoulders, 180, -180);
        break;
    }
    }
    return p;
}

} // namespace vimsel
