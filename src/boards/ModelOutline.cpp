#include "boards/ModelOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>

namespace vimsel {

QList<QVector3D> ModelOutline::extremes(const Mesh& mesh, int directions)
{
    if (mesh.positions.empty() || directions < 1)
        return {};
    // Directions on a Fibonacci spiral over the sphere.
    std::set<std::size_t> picked;
    const double golden = std::numbers::pi * (3 - std::sqrt(5.0));
    for (int d = 0; d < directions; ++d) {
        const double z = 1 - 2 * (d + 0.5) / directions;
        const double r = std::sqrt(std::max(0.0, 1 - z * z));
        const double a = golden * d;
        const float x = float(r * std::cos(a)), y = float(r * std::sin(a)), zf = float(z);
        std::size_t best = 0;
        float most = -std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const Float3& p = mesh.positions[i];
            const float along = p.x * x + p.y * y + p.z * zf;
            if (along > most) {
                most = along;
                best = i;
            }
        }
        picked.insert(best);
    }
    QList<QVector3D> out;
    out.reserve(qsizetype(picked.size()));
    for (const std::size_t i : picked)
        out.append(QVector3D(mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z));
    return out;
}

QPolygonF ModelOutline::projected(const QList<QVector3D>& points, const QMatrix4x4& toScene,
                                  const std::function<std::optional<QPointF>(const QVector3D&)>& project)
{
    QList<QPointF> seen;
    seen.reserve(points.size());
    for (const QVector3D& point : points) {
        if (const std::optional<QPointF> at = project(toScene.map(point)))
            seen.append(*at);
    }
    return hull(std::move(seen));
}

QPolygonF ModelOutline::hull(QList<QPointF> points)
{
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return {};
    const auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    // Andrew's monotone chain: the lower then the upper chain.
    QList<QPointF> chain(2 * points.size());
    qsizetype k = 0;
    for (const QPointF& p : points) {
        while (k >= 2 && cross(chain[k - 2], chain[k - 1], p) <= 0)
            --k;
        chain[k++] = p;
    }
    for (qsizetype i = points.size() - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(chain[k - 2], chain[k - 1], points[i]) <= 0)
            --k;
        chain[k++] = points[i];
    }
    chain.resize(k - 1);
    return chain.size() >= 3 ? QPolygonF(chain) : QPolygonF();
}

} // namespace vimsel
