#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"
#include "boards/shapes/OutlinePolygon.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace vimsel::ModelShapes {

namespace {

constexpr std::size_t maximumOutlinePoints = 600;

bool finiteOutline(const std::vector<Float2>& outline)
{
    if (outline.size() < 3 || outline.size() > maximumOutlinePoints)
        return false;
    return std::all_of(outline.begin(), outline.end(), [](Float2 p) { return p.isFinite(); });
}

// An undirected edge of the subdivided outline mesh, first < second.
struct MeshEdge {
    std::uint32_t first;
    std::uint32_t second;

    MeshEdge(std::uint32_t a, std::uint32_t b) : first(std::min(a, b)), second(std::max(a, b)) {}
    bool operator==(const MeshEdge&) const = default;
};

struct MeshEdgeHash {
    std::size_t operator()(const MeshEdge& edge) const
    {
        return std::hash<std::uint64_t>()(std::uint64_t(edge.first) << 32 | edge.second);
    }
};

float distanceToOutline(Float2 p, const std::vector<Float2>& outline)
{
    float best = INFINITY;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Float2 a = outline[i], b = outline[(i + 1) % n];
        const Float2 edge = b - a;
        const float squared = edge.lengthSquared();
        Float2 closest = a;
        if (squared > 1e-16f)
            closest = a + edge * std::clamp((p - a).dot(edge) / squared, 0.0f, 1.0f);
        best = std::fmin(best, (p - closest).length());
    }
    return best;
}

std::optional<Mesh> inflate(const std::vector<Float2>& input, float depth, float puff)
{
    if (!finiteOutline(input) || !std::isfinite(depth) || !(depth > 0) || !std::isfinite(puff) || puff < 0
        || puff > 1)
        return std::nullopt;
    std::vector<Float2> outline;
    for (const Float2& p : input) {
        if (outline.empty() || (p - outline.back()).lengthSquared() > 1e-12f)
            outline.push_back(p);
    }
    if (outline.size() > 3 && (outline.back() - outline.front()).lengthSquared() <= 1e-12f)
        outline.pop_back();
    if (outline.size() < 3 || !OutlinePolygon::isSimplePolygon(outline))
        return std::nullopt;
    if (OutlinePolygon::signedArea(outline) < 0)
        std::reverse(outline.begin(), outline.end());
    const std::optional<std::vector<std::array<int, 3>>> triangulation = OutlinePolygon::triangulatePolygon(outline);
    if (!triangulation)
        return std::nullopt;
    const std::size_t n = outline.size();

    int levels = 0;
    const long triangleCount = 2 * long(std::max<std::size_t>(n, 3)) - 4;
    while (levels < 3 && triangleCount * (1L << (2 * (levels + 1))) <= 18001)
        ++levels;

    std::vector<Float2> points = outline;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    for (const auto& [a, b, c] : *triangulation)
        triangles.push_back({std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
    std::unordered_set<MeshEdge, MeshEdgeHash> rim;
    for (std::size_t i = 0; i < n; ++i)
        rim.insert(MeshEdge(std::uint32_t(i), std::uint32_t((i + 1) % n)));
    for (int level = 0; level < levels; ++level) {
        std::unordered_map<MeshEdge, std::uint32_t, MeshEdgeHash> midpoints;
        std::unordered_set<MeshEdge, MeshEdgeHash> nextRim;
        std::vector<std::array<std::uint32_t, 3>> finer;
        finer.reserve(triangles.size() * 4);
        const auto midpoint = [&](std::uint32_t u, std::uint32_t v) {
            const MeshEdge edge(u, v);
            const auto known = midpoints.find(edge);
            if (known != midpoints.end())
                return known->second;
            const auto m = std::uint32_t(points.size());
            points.push_back((points[u] + points[v]) / 2);
            midpoints.emplace(edge, m);
            if (rim.count(edge) != 0) {
                nextRim.insert(MeshEdge(u, m));
                nextRim.insert(MeshEdge(v, m));
            }
            return m;
        };
        for (const auto& [a, b, c] : triangles) {
            const std::uint32_t ab = midpoint(a, b);
            const std::uint32_t bc = midpoint(b, c);
            const std::uint32_t ca = midpoint(c, a);
            finer.push_back({a, ab, ca});
            finer.push_back({ab, b, bc});
            finer.push_back({ca, bc, c});
            finer.push_back({ab, bc, ca});
        }
        triangles = std::move(finer);
        rim = std::move(nextRim);
    }

    std::vector<bool> onRim(points.size(), false);
    for (const MeshEdge& edge : rim) {
        onRim[edge.first] = true;
        onRim[edge.second] = true;
    }
    std::vector<float> distances(points.size(), 0);
    float largest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!onRim[i])
            distances[i] = distanceToOutline(points[i], outline);
        largest = std::fmax(largest, distances[i]);
    }
    if (!std::isfinite(largest) || !(largest > 1e-6f))
        return std::nullopt;

    MeshBuffers mesh;
    mesh.reserve(points.size() * 2, triangles.size() * 6);
    std::vector<std::uint32_t> top(points.size()), bottom(points.size());
    const float exponent = 0.25f + 1.25f * puff;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Float2 p = points[i];
        if (onRim[i]) {
            top[i] = bottom[i] = mesh.add({p.x, p.y, 0}, {});
            continue;
        }
        const float ratio = distances[i] / largest;
        const float z = ratio > 0 ? depth / 2 * std::pow(std::sin(std::fmin(ratio, 1.0f) * floats::pi / 2), exponent) : 0;
        top[i] = mesh.add({p.x, p.y, z}, {});
        bottom[i] = mesh.add({p.x, p.y, -z}, {});
    }
    for (const auto& [a, b, c] : triangles) {
        mesh.indices.insert(mesh.indices.end(), {top[a], top[b], top[c]});
        mesh.indices.insert(mesh.indices.end(), {bottom[c], bottom[b], bottom[a]});
    }

    std::vector<Float3> sums(mesh.positions.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const Float3 face = (mesh.positions[b] - mesh.positions[a]).cross(mesh.positions[c] - mesh.positions[a]);
        if (face.isFinite() && face.lengthSquared() > 1e-16f) {
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    Float2 centroid;
    for (const Float2& p : outline)
        centroid = centroid + p;
    centroid = centroid / float(n);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Float3 p = mesh.positions[i];
        const Float3 fallback = p.z < 0 ? Float3{0, 0, -1} : Float3{0, 0, 1};
        mesh.normals[i] = normalizedOr(sums[i], normalizedOr(Float3{p.x - centroid.x, p.y - centroid.y, 0}, fallback));
    }
    return mesh.finish();
}

} // namespace

std::optional<Mesh> extrude(const std::vector<Float2>& input, float depth, float round)
{
    if (std::isfinite(round) && round < 0)
        return inflate(input, depth, std::clamp(-1 - round, 0.0f, 1.0f));
    if (!finiteOutline(input) || !std::isfinite(depth) || !(depth > 0) || !std::isfinite(round))
        return std::nullopt;
    std::vector<Float2> outline = input;
    if (outline.size() >= 4 && (outline.back() - outline.front()).lengthSquared() <= 1e-12f)
        outline.pop_back();
    if (!OutlinePolygon::isSimplePolygon(outline))
        return std::nullopt;

    Float2 low = outline.front(), high = outline.front();
    for (const Float2& p : outline) {
        low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y)};
        high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y)};
    }
    float chamfer = std::fmin(std::fmin(0.2f * std::fmin(high.x - low.x, high.y - low.y), depth / 2), round);
    std::vector<Float2> cap = chamfer > 1e-6f ? OutlinePolygon::insetPolygon(outline, chamfer) : outline;
    std::optional<std::vector<std::array<int, 3>>> triangulation = OutlinePolygon::triangulatePolygon(cap);
    if (!triangulation) {
        triangulation = OutlinePolygon::triangulatePolygon(outline);
        cap = outline;
        chamfer = 0;
        if (!triangulation)
            return std::nullopt;
    }

    const std::size_t n = outline.size();
    const float e = depth / 2;
    MeshBuffers mesh;
    mesh.reserve(2 * n + 16 * n, 6 * triangulation->size() + 18 * n);
    for (const Float2& q : cap)
        mesh.add({q.x, q.y, e}, {0, 0, 1});
    for (const Float2& q : cap)
        mesh.add({q.x, q.y, -e}, {0, 0, -1});
    const auto bottom = std::uint32_t(n);
    for (const auto& [i0, i1, i2] : *triangulation) {
        mesh.orientedTriangle(std::uint32_t(i0), std::uint32_t(i1), std::uint32_t(i2));
        mesh.orientedTriangle(bottom + std::uint32_t(i2), bottom + std::uint32_t(i1), bottom + std::uint32_t(i0));
    }
    // The corners are named for a clockwise outline; a counter-clockwise
    // one names them backwards so that every side still faces outward.
    const bool counterClockwise = OutlinePolygon::signedArea(outline) > 0;
    const auto side = [&](Float3 q0, Float3 q1, Float3 q2, Float3 q3) {
        if (counterClockwise)
            mesh.flatQuad(q0, q3, q2, q1);
        else
            mesh.flatQuad(q0, q1, q2, q3);
    };
    const float c = chamfer;
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t k = (j + 1) % n;
        const Float2 pj = outline[j], pk = outline[k], qj = cap[j], qk = cap[k];
        if (c > 0) {
            side({qj.x, qj.y, e}, {qk.x, qk.y, e}, {pk.x, pk.y, e - c}, {pj.x, pj.y, e - c});
            side({pj.x, pj.y, c - e}, {pk.x, pk.y, c - e}, {qk.x, qk.y, -e}, {qj.x, qj.y, -e});
        }
        side({pk.x, pk.y, c - e}, {pj.x, pj.y, c - e}, {pj.x, pj.y, e - c}, {pk.x, pk.y, e - c});
    }
    return mesh.finish();
}

} // namespace vimsel::ModelShapes
