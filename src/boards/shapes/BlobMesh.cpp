#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace vimsel::ModelShapes {

namespace {

constexpr int maximumPerKind = 48;
constexpr int maximumPointsPerAxis = 97;
constexpr std::uint32_t maximumVertices = 150000;
constexpr float unreached = 3.4028235e38f;

struct Distance {
    float value;
    Float3 normal;
};

// A sphere or a tapered rod with round ends.
struct BlobPrimitive {
    bool isStick = false;
    Float3 a;
    Float3 b;
    float r1 = 0;
    float r2 = 0;

    static BlobPrimitive sphere(const Ball& ball) { return {false, ball.center, {}, ball.radius, ball.radius}; }
    static BlobPrimitive stick(const Stick& stick) { return {true, stick.from, stick.to, stick.r1, stick.r2}; }

    float meanSize() const { return isStick ? (r1 + r2) / 2 : r1; }

    Mesh::Bounds bounds() const
    {
        if (!isStick) {
            const Float3 r{r1, r1, r1};
            return {a - r, a + r};
        }
        const float r = std::fmax(r1, r2);
        const Float3 grow{r, r, r};
        return {Float3::min(a, b) - grow, Float3::max(a, b) + grow};
    }

    // The signed distance alone, as signedDistance gives it.
    float distance(Float3 p) const { return nearest(p).value; }

    Distance signedDistance(Float3 p) const
    {
        const Nearest n = nearest(p);
        if (!isStick)
            return {n.value, normalizedOr(p - a, {0, 1, 0})};
        return {n.value, normalizedOr(p - n.centre, normalizedOr(n.w, (b - a) / (b - a).length()))};
    }

    // How far p is from the primitive's box; the distance is never less.
    float boxDistance(Float3 p) const
    {
        const Mesh::Bounds box = bounds();
        const Float3 outside = Float3::max(Float3::max(box.low - p, p - box.high), {0, 0, 0});
        return outside.length();
    }

private:
    struct Nearest {
        float value;
        Float3 centre;
        Float3 w;
    };

    Nearest nearest(Float3 p) const
    {
        if (!isStick)
            return {(p - a).length() - r1, a, {}};
        const float length = (b - a).length();
        const Float3 u = (b - a) / length;
        const float slope = (r2 - r1) / length;
        const Float3 q = p - a;
        const float t = q.dot(u);
        const Float3 w = q - u * t;
        const float rho = w.length();
        const float da = (p - a).length() - r1;
        const float db = (p - b).length() - r2;
        Nearest best{da, a, w};
        if (db < da) {
            best.value = db;
            best.centre = b;
        }
        if (std::fabs(slope) < 1) {
            const float along = t + rho * slope / std::sqrt(std::fmax(1 - slope * slope, 1e-8f));
            if (along > 0 && along < length) {
                const Float3 m = a + u * along;
                const float dm = (p - m).length() - (r1 + slope * along);
                if (dm < best.value) {
                    best.value = dm;
                    best.centre = m;
                }
            }
        }
        return best;
    }
};

// The polynomial smooth minimum; `h` is set to the weight of the running
// value when the blend applies, else left alone.
float smoothUnion(float running, float d, float k, float* h)
{
    if (k > 0 && std::fabs(running - d) < k) {
        const float weight = std::clamp(0.5f + 0.5f * (d - running) / k, 0.0f, 1.0f);
        if (h)
            *h = weight;
        return running * weight + d * (1 - weight) - k * weight * (1 - weight);
    }
    return std::fmin(running, d);
}

Distance blendedDistance(const std::vector<BlobPrimitive>& primitives, Float3 p, float k)
{
    Distance running = primitives.front().signedDistance(p);
    for (std::size_t i = 1; i < primitives.size(); ++i) {
        // A primitive whose box lies well beyond the blend can neither blend
        // nor win: the fold goes on as it would with its distance. Outside
        // its box a primitive is at least that far.
        const float box = primitives[i].boxDistance(p);
        if (box > 0 && box - (running.value + k) > 1e-3f * (1 + std::fabs(running.value) + k))
            continue;
        const Distance d = primitives[i].signedDistance(p);
        if (k > 0 && std::fabs(running.value - d.value) < k) {
            float h = 0;
            running.value = smoothUnion(running.value, d.value, k, &h);
            running.normal = running.normal * h + d.normal * (1 - h);
        } else if (running.value > d.value) {
            running = d;
        }
    }
    return running;
}

enum class Extraction { Mesh, TooDense, Failed };

struct Grid {
    int cells[3] = {0, 0, 0};
    int points[3] = {0, 0, 0};
    Float3 origin;
    float cell = 0;

    std::size_t pointIndex(int x, int y, int z) const
    {
        return std::size_t(x) + std::size_t(points[0]) * (std::size_t(y) + std::size_t(points[1]) * std::size_t(z));
    }
    std::size_t cellIndex(int x, int y, int z) const
    {
        return std::size_t(x) + std::size_t(cells[0]) * (std::size_t(y) + std::size_t(cells[1]) * std::size_t(z));
    }
    Float3 at(int x, int y, int z) const
    {
        return {origin.x + cell * float(x), origin.y + cell * float(y), origin.z + cell * float(z)};
    }
};

float meanSize(const std::vector<BlobPrimitive>& primitives)
{
    float sum = 0;
    for (const BlobPrimitive& primitive : primitives)
        sum += primitive.meanSize();
    return sum / float(primitives.size());
}

// Surface nets over the sampled field.
Extraction blobSurface(const std::vector<BlobPrimitive>& primitives, int resolution, float k, MeshBuffers& mesh)
{
    Mesh::Bounds box = primitives.front().bounds();
    for (const BlobPrimitive& primitive : primitives) {
        const Mesh::Bounds b = primitive.bounds();
        box.low = Float3::min(box.low, b.low);
        box.high = Float3::max(box.high, b.high);
    }
    const float extent = (box.high - box.low).largest();
    if (!std::isfinite(extent) || !(extent > 0))
        return Extraction::Failed;
    const float padding = std::fmax(k + meanSize(primitives) / 2, 2 * extent / float(resolution));
    const Float3 pad{padding, padding, padding};
    const Float3 origin = box.low - pad;
    const Float3 top = box.high + pad;
    if (!origin.isFinite() || !top.isFinite())
        return Extraction::Failed;
    Grid grid;
    grid.origin = origin;
    grid.cell = (top - origin).largest() / float(resolution);
    if (!std::isfinite(grid.cell) || !(grid.cell > 0))
        return Extraction::Failed;
    for (int axis = 0; axis < 3; ++axis) {
        const float span = std::ceil((top[axis] - origin[axis]) / grid.cell);
        if (!(span < float(maximumPointsPerAxis)))
            return Extraction::Failed;
        grid.cells[axis] = std::max(3, int(span));
        grid.points[axis] = grid.cells[axis] + 1;
        if (grid.points[axis] > maximumPointsPerAxis)
            return Extraction::Failed;
    }

    std::vector<float> field(std::size_t(grid.points[0]) * std::size_t(grid.points[1]) * std::size_t(grid.points[2]),
                             unreached);
    const float margin = k + 2 * grid.cell;
    for (const BlobPrimitive& primitive : primitives) {
        const Mesh::Bounds b = primitive.bounds();
        int low[3];
        int high[3];
        bool empty = false;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::max(0, int(std::floor((b.low[axis] - margin - origin[axis]) / grid.cell)));
            high[axis] = std::min(grid.cells[axis], int(std::ceil((b.high[axis] + margin - origin[axis]) / grid.cell)));
            empty = empty || low[axis] > high[axis];
        }
        if (empty)
            continue;
        for (int z = low[2]; z <= high[2]; ++z) {
            for (int y = low[1]; y <= high[1]; ++y) {
                for (int x = low[0]; x <= high[0]; ++x) {
                    const float d = primitive.distance(grid.at(x, y, z));
                    float& stored = field[grid.pointIndex(x, y, z)];
                    stored = stored == unreached ? d : smoothUnion(stored, d, k, nullptr);
                }
            }
        }
    }

    static constexpr std::array<std::array<int, 2>, 12> edges{{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                                               {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
    std::vector<std::int32_t> cellVertex(std::size_t(grid.cells[0]) * std::size_t(grid.cells[1])
                                             * std::size_t(grid.cells[2]),
                                         -1);
    for (int z = 0; z < grid.cells[2]; ++z) {
        for (int y = 0; y < grid.cells[1]; ++y) {
            for (int x = 0; x < grid.cells[0]; ++x) {
                float values[8];
                Float3 corners[8];
                int inside = 0;
                for (int corner = 0; corner < 8; ++corner) {
                    const int cx = x + (corner & 1), cy = y + ((corner >> 1) & 1), cz = z + ((corner >> 2) & 1);
                    values[corner] = field[grid.pointIndex(cx, cy, cz)];
                    corners[corner] = grid.at(cx, cy, cz);
                    inside += values[corner] < 0 ? 1 : 0;
                }
                if (inside == 0 || inside == 8)
                    continue;
                Float3 sum;
                int crossings = 0;
                for (const auto& [i, j] : edges) {
                    if ((values[i] < 0) == (values[j] < 0))
                        continue;
                    const float difference = values[i] - values[j];
                    const float t = difference == 0 ? 0.5f : std::clamp(values[i] / difference, 0.0f, 1.0f);
                    sum += corners[i] + (corners[j] - corners[i]) * t;
                    ++crossings;
                }
                if (crossings == 0)
                    continue;
                if (mesh.vertexCount() >= maximumVertices)
                    return Extraction::TooDense;
                const Float3 vertex = sum / float(crossings);
                const Float3 normal = normalizedOr(blendedDistance(primitives, vertex, k).normal, {0, 1, 0});
                cellVertex[grid.cellIndex(x, y, z)] = std::int32_t(mesh.add(vertex, normal));
            }
        }
    }

    const auto crossing = [&](int x, int y, int z, int dx, int dy, int dz) {
        return (field[grid.pointIndex(x, y, z)] < 0) != (field[grid.pointIndex(x + dx, y + dy, z + dz)] < 0);
    };
    const auto quad = [&](std::array<int, 3> c0, std::array<int, 3> c1, std::array<int, 3> c2,
                          std::array<int, 3> c3) {
        const std::int32_t v0 = cellVertex[grid.cellIndex(c0[0], c0[1], c0[2])];
        const std::int32_t v1 = cellVertex[grid.cellIndex(c1[0], c1[1], c1[2])];
        const std::int32_t v2 = cellVertex[grid.cellIndex(c2[0], c2[1], c2[2])];
        const std::int32_t v3 = cellVertex[grid.cellIndex(c3[0], c3[1], c3[2])];
        if (v0 < 0 || v1 < 0 || v2 < 0 || v3 < 0)
            return;
        mesh.orientedTriangle(std::uint32_t(v0), std::uint32_t(v1), std::uint32_t(v2));
        mesh.orientedTriangle(std::uint32_t(v0), std::uint32_t(v2), std::uint32_t(v3));
    };
    const int nx = grid.cells[0], ny = grid.cells[1], nz = grid.cells[2];
    for (int z = 1; z < nz; ++z)
        for (int y = 1; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                if (crossing(x, y, z, 1, 0, 0))
                    quad({x, y - 1, z - 1}, {x, y, z - 1}, {x, y, z}, {x, y - 1, z});
    for (int z = 1; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 1; x < nx; ++x)
                if (crossing(x, y, z, 0, 1, 0))
                    quad({x - 1, y, z - 1}, {x - 1, y, z}, {x, y, z}, {x, y, z - 1});
    for (int z = 0; z < nz; ++z)
        for (int y = 1; y < ny; ++y)
            for (int x = 1; x < nx; ++x)
                if (crossing(x, y, z, 0, 0, 1))
                    quad({x - 1, y - 1, z}, {x, y - 1, z}, {x, y, z}, {x - 1, y, z});
    if (mesh.positions.empty() || mesh.indices.empty())
        return Extraction::Failed;
    return Extraction::Mesh;
}

bool acceptable(const Ball& ball)
{
    const Float3 r{ball.radius, ball.radius, ball.radius};
    return ball.center.isFinite() && std::isfinite(ball.radius) && ball.radius > 0 && (ball.center - r).isFinite()
           && (ball.center + r).isFinite();
}

bool acceptable(const Stick& stick)
{
    if (!stick.from.isFinite() || !stick.to.isFinite() || !std::isfinite(stick.r1) || !std::isfinite(stick.r2)
        || !(stick.r1 > 0) || !(stick.r2 > 0))
        return false;
    const float length = (stick.to - stick.from).length();
    if (!std::isfinite(length) || !(length > 1e-6f))
        return false;
    const Mesh::Bounds box = BlobPrimitive::stick(stick).bounds();
    return box.low.isFinite() && box.high.isFinite();
}

} // namespace

std::optional<Mesh> blob(const std::vector<Ball>& balls, const std::vector<Stick>& sticks,
                         std::optional<float> blend, int resolution)
{
    std::vector<BlobPrimitive> primitives;
    for (std::size_t i = 0; i < balls.size() && i < std::size_t(maximumPerKind); ++i) {
        if (acceptable(balls[i]))
            primitives.push_back(BlobPrimitive::sphere(balls[i]));
    }
    for (std::size_t i = 0; i < sticks.size() && i < std::size_t(maximumPerKind); ++i) {
        if (acceptable(sticks[i]))
            primitives.push_back(BlobPrimitive::stick(sticks[i]));
    }
    if (primitives.empty())
        return std::nullopt;
    const float mean = meanSize(primitives);
    float k = mean / 2;
    if (blend && std::isfinite(*blend))
        k = std::clamp(*blend, 0.0f, 4 * mean);
    int r = std::clamp(resolution, 24, 96);
    for (;;) {
        MeshBuffers mesh;
        switch (blobSurface(primitives, r, k, mesh)) {
        case Extraction::Mesh:
            return mesh.finish();
        case Extraction::Failed:
            return std::nullopt;
        case Extraction::TooDense:
            if (r == 24)
                return std::nullopt;
            r = std::max(24, int(float(r) * 0.78f));
            break;
        }
    }
}

} // namespace vimsel::ModelShapes
