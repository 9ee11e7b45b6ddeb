#include "kit/StrokeSymbol.h"

#include "kit/mark/MarkGeometry.h"
#include "kit/mark/MarkShape.h"

#include <QHash>
#include <QPainter>

#include <cmath>
#include <functional>

namespace vimsel {

namespace {

using Drawing = StrokeSymbol::Drawing;

void line(QPainterPath& path, QPointF from, QPointF to)
{
    path.moveTo(from);
    path.lineTo(to);
}

void polyline(QPainterPath& path, std::initializer_list<QPointF> points, bool closed = false)
{
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    if (closed)
        path.closeSubpath();
}

void circle(QPainterPath& path, QPointF centre, double radius)
{
    path.addEllipse(centre, radius, radius);
}

// An open arc of the circle from `start` degrees over `span` (counter-clockwise, as QPainterPath counts).
void arc(QPainterPath& path, QPointF centre, double radius, double start, double span)
{
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcMoveTo(box, start);
    path.arcTo(box, start, span);
}

void roundedBox(QPainterPath& path, const QRectF& box, double radius)
{
    path.addRoundedRect(box, radius, radius);
}

// A five-pointed star filling the unit square.
QPolygonF starPoints()
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 0.46 : 0.19;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        points.append({0.5 + radius * std::cos(angle), 0.54 + radius * std::sin(angle)});
    }
    points.append(points.first());
    return points;
}

// A head and shoulders, centred on `x`, `size` high from `top`.
void person(QPainterPath& path, double x, double top, double size)
{
    circle(path, {x, top + size * 0.26}, size * 0.2);
    const QRectF shoulders(x - size * 0.38, top + size * 0.58, size * 0.76, size * 0.6);
    path.arcMoveTo(shoulders, 180);
    path.arcTo(shoulders, 180, -180);
}

using Maker = std::function<void(Drawing&)>;

const QHash<QString, Maker>& makers()
{
    static const QHash<QString, Maker> table{
        {QStringLiteral("xmark"),
         [](Drawing& d) {
             line(d.strokes, {0.15, 0.15}, {0.85, 0.85});
             line(d.strokes, {0.85, 0.15}, {0.15, 0.85});
         }},
        {QStringLiteral("chevron.down"), [](Drawing& d) { polyline(d.strokes, {{0.12, 0.32}, {0.5, 0.7}, {0.88, 0.32}}); }},
        {QStringLiteral("chevron.up"), [](Drawing& d) { polyline(d.strokes, {{0.12, 0.68}, {0.5, 0.3}, {0.88, 0.68}}); }},
        {QStringLiteral("chevron.left"), [](Drawing& d) { polyline(d.strokes, {{0.68, 0.12}, {0.3, 0.5}, {0.68, 0.88}}); }},
        {QStringLiteral("chevron.up.chevron.down"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.25, 0.38}, {0.5, 0.12}, {0.75, 0.38}});
             polyline(d.strokes, {{0.25, 0.62}, {0.5, 0.88}, {0.75, 0.62}});
         }},
        {QStringLiteral("exclamationmark.triangle"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.5, 0.08}, {0.95, 0.9}, {0.05, 0.9}}, true);
             line(d.strokes, {0.5, 0.38}, {0.5, 0.6});
             line(d.strokes, {0.5, 0.76}, {0.5, 0.765});
         }},
        {QStringLiteral("chevron.right"), [](Drawing& d) { polyline(d.strokes, {{0.32, 0.12}, {0.7, 0.5}, {0.32, 0.88}}); }},
        {QStringLiteral("checkmark"), [](Drawing& d) { polyline(d.strokes, {{0.12, 0.54}, {0.4, 0.8}, {0.88, 0.22}}); }},
        {QStringLiteral("folder"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.06, 0.82}, {0.06, 0.2}, {0.38, 0.2}, {0.48, 0.32}, {0.94, 0.32}, {0.94, 0.82}}, true);
         }},
        {QStringLiteral("puzzlepiece.extension"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.1, 0.32}, {0.76, 0.32}, {0.76, 0.9}, {0.1, 0.9}}, true);
             circle(d.strokes, {0.43, 0.2}, 0.11);
             circle(d.strokes, {0.88, 0.61}, 0.11);
         }},
        {QStringLiteral("clock"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.42);
             polyline(d.strokes, {{0.5, 0.24}, {0.5, 0.5}, {0.68, 0.62}});
         }},
        {QStringLiteral("music.note"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.4, 0.72}, {0.4, 0.14}, {0.84, 0.06}, {0.84, 0.62}});
             circle(d.fills, {0.28, 0.74}, 0.14);
             circle(d.fills, {0.72, 0.64}, 0.14);
         }},
        {QStringLiteral("speaker.slash"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.12, 0.38}, {0.3, 0.38}, {0.56, 0.14}, {0.56, 0.86}, {0.3, 0.62}, {0.12, 0.62}},
                      true);
             line(d.strokes, {0.08, 0.08}, {0.92, 0.92});
         }},
        {QStringLiteral("doc"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.2, 0.06}, {0.6, 0.06}, {0.82, 0.28}, {0.82, 0.94}, {0.2, 0.94}}, true);
             polyline(d.strokes, {{0.58, 0.08}, {0.58, 0.3}, {0.8, 0.3}});
         }},
        {QStringLiteral("arrow.up.right"),
         [](Drawing& d) {
             line(d.strokes, {0.2, 0.8}, {0.8, 0.2});
             polyline(d.strokes, {{0.35, 0.2}, {0.8, 0.2}, {0.8, 0.65}});
         }},
        {QStringLiteral("arrow.down.right"),
         [](Drawing& d) {
             line(d.strokes, {0.2, 0.2}, {0.8, 0.8});
             polyline(d.strokes, {{0.8, 0.35}, {0.8, 0.8}, {0.35, 0.8}});
         }},
        {QStringLiteral("arrow.up"),
         [](Drawing& d) {
             line(d.strokes, {0.5, 0.88}, {0.5, 0.14});
             polyline(d.strokes, {{0.2, 0.42}, {0.5, 0.12}, {0.8, 0.42}});
         }},
        {QStringLiteral("arrow.down.to.line"),
         [](Drawing& d) {
             line(d.strokes, {0.5, 0.08}, {0.5, 0.7});
             polyline(d.strokes, {{0.22, 0.44}, {0.5, 0.72}, {0.78, 0.44}});
             line(d.strokes, {0.14, 0.92}, {0.86, 0.92});
         }},
        {QStringLiteral("waveform"),
         [](Drawing& d) {
             line(d.strokes, {0.1, 0.4}, {0.1, 0.6});
             line(d.strokes, {0.3, 0.22}, {0.3, 0.78});
             line(d.strokes, {0.5, 0.06}, {0.5, 0.94});
             line(d.strokes, {0.7, 0.28}, {0.7, 0.72});
             line(d.strokes, {0.9, 0.42}, {0.9, 0.58});
         }},
        {QStringLiteral("square.and.arrow.up"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.34, 0.4}, {0.18, 0.4}, {0.18, 0.94}, {0.82, 0.94}, {0.82, 0.4}, {0.66, 0.4}});
             line(d.strokes, {0.5, 0.64}, {0.5, 0.06});
             polyline(d.strokes, {{0.3, 0.24}, {0.5, 0.05}, {0.7, 0.24}});
         }},
        {QStringLiteral("square.and.arrow.down"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.34, 0.4}, {0.18, 0.4}, {0.18, 0.94}, {0.82, 0.94}, {0.82, 0.4}, {0.66, 0.4}});
             line(d.strokes, {0.5, 0.06}, {0.5, 0.68});
             polyline(d.strokes, {{0.3, 0.5}, {0.5, 0.7}, {0.7, 0.5}});
         }},
        {QStringLiteral("pause.fill"),
         [](Drawing& d) {
             d.fills.addRect(QRectF(0.22, 0.14, 0.2, 0.72));
             d.fills.addRect(QRectF(0.58, 0.14, 0.2, 0.72));
         }},
        {QStringLiteral("pin"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.3}, 0.2);
             line(d.strokes, {0.5, 0.5}, {0.5, 0.94});
         }},
        {QStringLiteral("mappin"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.36}, 0.24);
             polyline(d.strokes, {{0.33, 0.53}, {0.5, 0.92}, {0.67, 0.53}});
         }},
        {QStringLiteral("airplane"),
         [](Drawing& d) {
             line(d.strokes, {0.5, 0.06}, {0.5, 0.94});
             polyline(d.strokes, {{0.08, 0.56}, {0.5, 0.38}, {0.92, 0.56}});
             polyline(d.strokes, {{0.32, 0.9}, {0.5, 0.8}, {0.68, 0.9}});
         }},
        {QStringLiteral("tram"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.2, 0.14, 0.6, 0.62), 0.12);
             line(d.strokes, {0.2, 0.46}, {0.8, 0.46});
             line(d.strokes, {0.32, 0.94}, {0.4, 0.76});
             line(d.strokes, {0.68, 0.94}, {0.6, 0.76});
         }},
        {QStringLiteral("ticket"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.06, 0.24}, {0.94, 0.24}, {0.94, 0.4}});
             d.strokes.arcTo(QRectF(0.84, 0.4, 0.2, 0.2), 90, 180);
             d.strokes.lineTo(0.94, 0.76);
             d.strokes.lineTo(0.06, 0.76);
             d.strokes.lineTo(0.06, 0.6);
             d.strokes.arcTo(QRectF(-0.04, 0.4, 0.2, 0.2), -90, 180);
             d.strokes.closeSubpath();
         }},
        {QStringLiteral("receipt"),
         [](Drawing& d) {
             polyline(d.strokes,
                      {{0.2, 0.94}, {0.2, 0.06}, {0.8, 0.06}, {0.8, 0.94}, {0.65, 0.84}, {0.5, 0.94}, {0.35, 0.84}}, true);
             line(d.strokes, {0.35, 0.3}, {0.65, 0.3});
             line(d.strokes, {0.35, 0.5}, {0.65, 0.5});
         }},
        {QStringLiteral("envelope"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.06, 0.2, 0.88, 0.6), 0.08);
             polyline(d.strokes, {{0.08, 0.24}, {0.5, 0.56}, {0.92, 0.24}});
         }},
        {QStringLiteral("list.bullet.rectangle"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.06, 0.14, 0.88, 0.72), 0.12);
             for (const double y : {0.36, 0.5, 0.64}) {
                 line(d.strokes, {0.24, y}, {0.25, y});
                 line(d.strokes, {0.38, y}, {0.76, y});
             }
         }},
        {QStringLiteral("photo"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.06, 0.16, 0.88, 0.68), 0.1);
             polyline(d.strokes, {{0.14, 0.74}, {0.4, 0.46}, {0.58, 0.62}, {0.7, 0.52}, {0.86, 0.7}});
             circle(d.strokes, {0.68, 0.34}, 0.06);
         }},
        {QStringLiteral("house"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.08, 0.5}, {0.5, 0.1}, {0.92, 0.5}});
             polyline(d.strokes, {{0.2, 0.4}, {0.2, 0.9}, {0.8, 0.9}, {0.8, 0.4}});
             polyline(d.strokes, {{0.42, 0.9}, {0.42, 0.64}, {0.58, 0.64}, {0.58, 0.9}});
         }},
        {QStringLiteral("square.on.square"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.32, 0.08, 0.6, 0.6), 0.1);
             polyline(d.strokes, {{0.2, 0.32}, {0.08, 0.32}, {0.08, 0.92}, {0.68, 0.92}, {0.68, 0.8}});
         }},
        {QStringLiteral("person"), [](Drawing& d) { person(d.strokes, 0.5, 0.08, 0.84); }},
        {QStringLiteral("accessibility"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.44);
             circle(d.fills, {0.5, 0.27}, 0.07);
             line(d.strokes, {0.27, 0.41}, {0.73, 0.41});
             polyline(d.strokes, {{0.36, 0.78}, {0.5, 0.58}, {0.64, 0.78}});
             line(d.strokes, {0.5, 0.41}, {0.5, 0.58});
         }},
        {QStringLiteral("person.2"),
         [](Drawing& d) {
             person(d.strokes, 0.36, 0.14, 0.72);
             arc(d.strokes, {0.7, 0.3}, 0.14, 110, -220);
             arc(d.strokes, {0.7, 0.9}, 0.26, 90, -90);
         }},
        {QStringLiteral("person.crop.circle"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.44);
             circle(d.strokes, {0.5, 0.4}, 0.15);
             arc(d.strokes, {0.5, 0.9}, 0.3, 40, 100);
         }},
        {QStringLiteral("video"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.06, 0.26, 0.6, 0.48), 0.1);
             polyline(d.strokes, {{0.66, 0.44}, {0.94, 0.28}, {0.94, 0.72}, {0.66, 0.56}});
         }},
        {QStringLiteral("video.slash"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.06, 0.26, 0.6, 0.48), 0.1);
             polyline(d.strokes, {{0.66, 0.44}, {0.94, 0.28}, {0.94, 0.72}, {0.66, 0.56}});
             line(d.strokes, {0.1, 0.1}, {0.9, 0.9});
         }},
        {QStringLiteral("play.fill"),
         [](Drawing& d) { d.fills.addPolygon(QPolygonF({{0.22, 0.1}, {0.88, 0.5}, {0.22, 0.9}, {0.22, 0.1}})); }},
        {QStringLiteral("pencil"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.7, 0.1}, {0.9, 0.3}, {0.32, 0.88}, {0.08, 0.92}, {0.12, 0.68}, {0.7, 0.1}});
             line(d.strokes, {0.58, 0.22}, {0.78, 0.42});
         }},
        {QStringLiteral("gearshape"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.14);
             circle(d.strokes, {0.5, 0.5}, 0.3);
             for (int tooth = 0; tooth < 8; ++tooth) {
                 const double a = tooth * M_PI / 4;
                 line(d.strokes, {0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)},
                      {0.5 + 0.44 * std::cos(a), 0.5 + 0.44 * std::sin(a)});
             }
         }},
        {QStringLiteral("bubble.left"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.08, 0.12, 0.84, 0.6), 0.22);
             polyline(d.strokes, {{0.26, 0.72}, {0.18, 0.92}, {0.44, 0.72}});
         }},
        {QStringLiteral("message"),
         [](Drawing& d) {
             d.strokes.addEllipse(QPointF(0.52, 0.46), 0.4, 0.34);
             polyline(d.strokes, {{0.26, 0.71}, {0.1, 0.9}, {0.4, 0.79}});
         }},
        {QStringLiteral("keyboard"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.04, 0.22, 0.92, 0.56), 0.1);
             for (double x : {0.2, 0.36, 0.52, 0.68, 0.84})
                 line(d.strokes, {x, 0.4}, {x + 0.005, 0.4});
             line(d.strokes, {0.3, 0.6}, {0.7, 0.6});
         }},
        {QStringLiteral("graduationcap"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.04, 0.38}, {0.5, 0.16}, {0.96, 0.38}, {0.5, 0.6}}, true);
             polyline(d.strokes, {{0.24, 0.5}, {0.24, 0.74}, {0.5, 0.86}, {0.76, 0.74}, {0.76, 0.5}});
             line(d.strokes, {0.9, 0.41}, {0.9, 0.68});
         }},
        {QStringLiteral("calendar"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.08, 0.16, 0.84, 0.76), 0.12);
             line(d.strokes, {0.08, 0.38}, {0.92, 0.38});
             line(d.strokes, {0.3, 0.06}, {0.3, 0.24});
             line(d.strokes, {0.7, 0.06}, {0.7, 0.24});
         }},
        {QStringLiteral("powerplug.portrait"),
         [](Drawing& d) {
             line(d.strokes, {0.38, 0.06}, {0.38, 0.26});
             line(d.strokes, {0.62, 0.06}, {0.62, 0.26});
             polyline(d.strokes, {{0.2, 0.26}, {0.8, 0.26}, {0.8, 0.5}, {0.62, 0.72}, {0.38, 0.72}, {0.2, 0.5}}, true);
             line(d.strokes, {0.5, 0.72}, {0.5, 0.94});
         }},
        {QStringLiteral("character"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.12, 0.9}, {0.5, 0.1}, {0.88, 0.9}});
             line(d.strokes, {0.27, 0.6}, {0.73, 0.6});
         }},
        {QStringLiteral("slider.horizontal.3"),
         [](Drawing& d) {
             for (const auto& [y, knob] : {std::pair{0.2, 0.3}, std::pair{0.5, 0.68}, std::pair{0.8, 0.42}}) {
                 line(d.strokes, {0.06, y}, {0.94, y});
                 circle(d.fills, {knob, y}, 0.09);
             }
         }},
        {QStringLiteral("book.closed"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.16, 0.06, 0.68, 0.88), 0.08);
             line(d.strokes, {0.32, 0.06}, {0.32, 0.94});
         }},
        {QStringLiteral("text.badge.plus"),
         [](Drawing& d) {
             line(d.strokes, {0.06, 0.2}, {0.56, 0.2});
             line(d.strokes, {0.06, 0.44}, {0.46, 0.44});
             line(d.strokes, {0.06, 0.68}, {0.36, 0.68});
             line(d.strokes, {0.74, 0.5}, {0.74, 0.94});
             line(d.strokes, {0.52, 0.72}, {0.96, 0.72});
         }},
        {QStringLiteral("clock.arrow.circlepath"),
         [](Drawing& d) {
             arc(d.strokes, {0.52, 0.5}, 0.4, 200, -310);
             polyline(d.strokes, {{0.04, 0.44}, {0.14, 0.6}, {0.28, 0.46}});
             polyline(d.strokes, {{0.52, 0.28}, {0.52, 0.52}, {0.68, 0.62}});
         }},
        {QStringLiteral("checkmark.shield"),
         [](Drawing& d) {
             d.strokes.moveTo(0.5, 0.06);
             d.strokes.lineTo(0.88, 0.2);
             d.strokes.cubicTo(0.88, 0.6, 0.74, 0.82, 0.5, 0.94);
             d.strokes.cubicTo(0.26, 0.82, 0.12, 0.6, 0.12, 0.2);
             d.strokes.closeSubpath();
             polyline(d.strokes, {{0.34, 0.5}, {0.46, 0.62}, {0.67, 0.38}});
         }},
        {QStringLiteral("magnifyingglass"),
         [](Drawing& d) {
             circle(d.strokes, {0.42, 0.42}, 0.3);
             line(d.strokes, {0.64, 0.64}, {0.9, 0.9});
         }},
        {QStringLiteral("xmark.circle.fill"),
         [](Drawing& d) {
             circle(d.fills, {0.5, 0.5}, 0.46);
             line(d.cuts, {0.34, 0.34}, {0.66, 0.66});
             line(d.cuts, {0.66, 0.34}, {0.34, 0.66});
         }},
        {QStringLiteral("globe"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.42);
             line(d.strokes, {0.08, 0.5}, {0.92, 0.5});
             d.strokes.addEllipse(QPointF(0.5, 0.5), 0.18, 0.42);
         }},
        {QStringLiteral("speaker.wave.2"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.06, 0.38}, {0.22, 0.38}, {0.46, 0.14}, {0.46, 0.86}, {0.22, 0.62}, {0.06, 0.62}},
                      true);
             arc(d.strokes, {0.46, 0.5}, 0.2, -45, 90);
             arc(d.strokes, {0.46, 0.5}, 0.38, -45, 90);
         }},
        {QStringLiteral("play.rectangle"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.06, 0.16, 0.88, 0.68), 0.12);
             polyline(d.strokes, {{0.42, 0.34}, {0.66, 0.5}, {0.42, 0.66}}, true);
         }},
        {QStringLiteral("list.number"),
         [](Drawing& d) {
             for (const double y : {0.22, 0.5, 0.78}) {
                 line(d.strokes, {0.14, y - 0.08}, {0.14, y + 0.08});
                 line(d.strokes, {0.36, y}, {0.9, y});
             }
         }},
        {QStringLiteral("play.circle"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.42);
             polyline(d.strokes, {{0.4, 0.32}, {0.68, 0.5}, {0.4, 0.68}}, true);
         }},
        {QStringLiteral("checkmark.circle.fill"),
         [](Drawing& d) {
             circle(d.fills, {0.5, 0.5}, 0.46);
             polyline(d.cuts, {{0.3, 0.52}, {0.45, 0.66}, {0.7, 0.36}});
         }},
        {QStringLiteral("minus.circle"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.42);
             line(d.strokes, {0.3, 0.5}, {0.7, 0.5});
         }},
        {QStringLiteral("trash"),
         [](Drawing& d) {
             line(d.strokes, {0.1, 0.22}, {0.9, 0.22});
             polyline(d.strokes, {{0.36, 0.22}, {0.4, 0.08}, {0.6, 0.08}, {0.64, 0.22}});
             polyline(d.strokes, {{0.2, 0.22}, {0.26, 0.92}, {0.74, 0.92}, {0.8, 0.22}});
             line(d.strokes, {0.42, 0.38}, {0.42, 0.76});
             line(d.strokes, {0.58, 0.38}, {0.58, 0.76});
         }},
        {QStringLiteral("app"), [](Drawing& d) { roundedBox(d.strokes, QRectF(0.1, 0.1, 0.8, 0.8), 0.22); }},
        {QStringLiteral("star"), [](Drawing& d) { d.strokes.addPolygon(starPoints()); }},
        {QStringLiteral("star.fill"), [](Drawing& d) { d.fills.addPolygon(starPoints()); }},
        {QStringLiteral("ellipsis"),
         [](Drawing& d) {
             for (const double x : {0.2, 0.5, 0.8})
                 circle(d.fills, {x, 0.5}, 0.07);
         }},
        {QStringLiteral("text.bubble"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.3, 0.78}, {0.14, 0.78}, {0.08, 0.72}, {0.08, 0.18}, {0.14, 0.12}, {0.86, 0.12},
                                  {0.92, 0.18}, {0.92, 0.72}, {0.86, 0.78}, {0.5, 0.78}, {0.3, 0.94}, {0.3, 0.78}});
             line(d.strokes, {0.26, 0.36}, {0.74, 0.36});
             line(d.strokes, {0.26, 0.54}, {0.6, 0.54});
         }},
        {QStringLiteral("lock"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.18, 0.44, 0.64, 0.48), 0.08);
             polyline(d.strokes, {{0.32, 0.44}, {0.32, 0.28}});
             arc(d.strokes, {0.5, 0.28}, 0.18, 180, -180);
             polyline(d.strokes, {{0.68, 0.28}, {0.68, 0.44}});
         }},
        {QStringLiteral("mic"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.36, 0.06, 0.28, 0.52), 0.14);
             arc(d.strokes, {0.5, 0.46}, 0.26, 180, 180);
             line(d.strokes, {0.5, 0.72}, {0.5, 0.92});
             line(d.strokes, {0.34, 0.92}, {0.66, 0.92});
         }},
        {QStringLiteral("display"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.06, 0.14, 0.88, 0.58), 0.08);
             line(d.strokes, {0.5, 0.72}, {0.5, 0.86});
             line(d.strokes, {0.3, 0.88}, {0.7, 0.88});
         }},
        {QStringLiteral("info.circle"),
         [](Drawing& d) {
             circle(d.strokes, {0.5, 0.5}, 0.42);
             line(d.strokes, {0.5, 0.46}, {0.5, 0.72});
             line(d.strokes, {0.5, 0.3}, {0.5, 0.32});
         }},
        {QStringLiteral("cube"),
         [](Drawing& d) {
             polyline(d.strokes, {{0.5, 0.06}, {0.9, 0.28}, {0.9, 0.72}, {0.5, 0.94}, {0.1, 0.72}, {0.1, 0.28},
                                  {0.5, 0.06}});
             polyline(d.strokes, {{0.1, 0.28}, {0.5, 0.5}, {0.9, 0.28}});
             line(d.strokes, {0.5, 0.5}, {0.5, 0.94});
         }},
        {QStringLiteral("rectangle.on.rectangle"),
         [](Drawing& d) {
             roundedBox(d.strokes, QRectF(0.22, 0.14, 0.7, 0.52), 0.08);
             polyline(d.strokes, {{0.08, 0.36}, {0.08, 0.86}, {0.7, 0.86}, {0.7, 0.8}});
         }},
    };
    return table;
}

} // namespace

StrokeSymbol::StrokeSymbol(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &StrokeSymbol::changed, this, [this] {
        setImplicitSize(m_pointSize, m_pointSize);
        update();
    });
    setImplicitSize(m_pointSize, m_pointSize);
}

bool StrokeSymbol::knows(const QString& name)
{
    return name == QLatin1String("mark") || makers().contains(name);
}

StrokeSymbol::Drawing StrokeSymbol::drawing(const QString& name)
{
    Drawing drawn;
    const auto it = makers().constFind(name);
    if (it != makers().constEnd())
        (*it)(drawn);
    return drawn;
}

void StrokeSymbol::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (m_name == QLatin1String("mark")) {
        const QRectF box(0, 0, width(), height());
        const double unit = std::min(height() / 56, width() / 62);
        painter->setPen(QPen(m_color, markgeometry::strokeWidth * unit, Qt::SolidLine, Qt::RoundCap));
        painter->drawPath(MarkShape{MarkShape::Part::ring}.path(box));
        painter->drawPath(MarkShape{MarkShape::Part::caret}.path(box));
        return;
    }
    paintSymbol(painter, m_name, QRectF(0, 0, width(), height()), m_color);
}

void StrokeSymbol::paintSymbol(QPainter* painter, const QString& name, const QRectF& box, const QColor& color)
{
    const Drawing drawn = drawing(name);
    const double s = std::min(box.width(), box.height());
    // The unit square, centred in the box.
    const QTransform toItem = QTransform::fromTranslate(box.x() + (box.width() - s) / 2, box.y() + (box.height() - s) / 2)
                                  .scale(s, s);
    const QPen pen(color, std::max(1.2, s * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (!drawn.fills.isEmpty())
        painter->fillPath(toItem.map(drawn.fills), color);
    if (!drawn.cuts.isEmpty()) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->strokePath(toItem.map(drawn.cuts), pen);
        painter->restore();
    }
    painter->strokePath(toItem.map(drawn.strokes), pen);
    painter->restore();
}

} // namespace vimsel
