#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"

#include <cmath>

namespace vimsel::ModelShapes {

std::optional<Mesh> gear(int teeth, float r, float h, float hole)
{
    if (!std::isfinite(r) || !(r > 0) || !std::isfinite(h) || !(h > 0) || teeth < 6 || teeth > 80
        || !std::isfinite(hole) || hole < 0 || !(hole < 0.9f * r))
        return std::nullopt;
    const int count = 4 * teeth;
    const float e = h / 2;
    // Per tooth: root, tip, tip, root.
    std::vector<Float2> outline(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float angle = float(i) * 2 * floats::pi / float(count);
        const float radius = ((i - 1) & 2) != 0 ? 0.82f * r : r;
        outline[std::size_t(i)] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    MeshBuffers mesh;
    mesh.reserve(std::size_t(count) * 8 + 2, std::size_t(count) * 30);
    for (const Float2& p : outline)
        mesh.add({p.x, p.y, e}, {0, 0, 1});
    for (const Float2& p : outline)
        mesh.add({p.x, p.y, -e}, {0, 0, -1});
    const auto top = [](int k) { return std::uint32_t(k); };
    const auto bottom = [count](int k) { return std::uint32_t(count + k); };
    if (hole > 1e-6f) {
        std::vector<Float2> circle(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float angle = float(i) * 2 * floats::pi / float(count);
            circle[std::size_t(i)] = {hole * std::cos(angle), hole * std::sin(angle)};
        }
        const std::uint32_t holeTop = mesh.vertexCount();
        for (const Float2& p : circle)
            mesh.add({p.x, p.y, e}, {0, 0, 1});
        const std::uint32_t holeBottom = mesh.vertexCount();
        for (const Float2& p : circle)
            mesh.add({p.x, p.y, -e}, {0, 0, -1});
        for (int k = 0; k < count; ++k) {
            const int next = (k + 1) % count;
            const auto ht = [&](int i) { return holeTop + std::uint32_t(i); };
            const auto hb = [&](int i) { return holeBottom + std::uint32_t(i); };
            mesh.orientedTriangle(ht(k), top(k), top(next));
            mesh.orientedTriangle(ht(k), top(next), ht(next));
            mesh.orientedTriangle(hb(next), bottom(next), bottom(k));
            mesh.orientedTriangle(hb(next), bottom(k), hb(k));
            const Float2 c = circle[std::size_t(k)], cn = circle[std::size_t(next)];
            mesh.flatQuad({cn.x, cn.y, -e}, {c.x, c.y, -e}, {c.x, c.y, e}, {cn.x, cn.y, e});
        }
    } else {
        const std::uint32_t topCentre = mesh.add({0, 0, e}, {0, 0, 1});
        const std::uint32_t bottomCentre = mesh.add({0, 0, -e}, {0, 0, -1});
        for (int k = 0; k < count; ++k) {
            const int next = (k + 1) % count;
            mesh.orientedTriangle(topCentre, top(k), top(next));
            mesh.orientedTriangle(bottomCentre, bottom(next), bottom(k));
        }
    }
    for (int k = 0; k < count; ++k) {
        const Float2 o = outline[std::size_t(k)], on = outline[std::size_t((k + 1) % count)];
        mesh.flatQuad({o.x, o.y, -e}, {on.x, on.y, -e}, {on.x, on.y, e}, {o.x, o.y, e});
    }
    return mesh.finish();
}

} // namespace vimsel::ModelShapes
