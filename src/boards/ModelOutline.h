#pragma once

#include "boards/api/Mesh.h"

#include <QList>
#include <QMatrix4x4>
#include <QPolygonF>
#include <QVector3D>

#include <functional>
#include <optional>

namespace vimsel {

// A part's outline on the screen, for desktops where no compositor blends a
// window and it is cut to what it draws: the convex hull of a few points of
// its mesh, its extreme points along many directions, projected. Pure.
class ModelOutline {
public:
    ModelOutline() = delete;

    // The mesh's extreme points along `directions` directions spread over
    // the sphere: their projected hull is the mesh's from any view, within
    // a fraction of a percent of its size. Off the GUI thread, once.
    static QList<QVector3D> extremes(const Mesh& mesh, int directions = 512);
    // The hull of `points` taken through `toScene` and `project` (none: out
    // of view); an empty polygon when fewer than three are in view.
    static QPolygonF projected(const QList<QVector3D>& points, const QMatrix4x4& toScene,
                               const std::function<std::optional<QPointF>(const QVector3D&)>& project);
    // The convex hull of `points`, counter-clockwise in y-down terms.
    static QPolygonF hull(QList<QPointF> points);
};

} // namespace vimsel
