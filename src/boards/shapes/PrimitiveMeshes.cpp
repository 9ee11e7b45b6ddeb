#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"

#include <algorithm>
#include <cmath>

namespace vimsel::ModelShapes {

namespace {

constexpr int maximumSegments = 512;

bool positive(float value)
{
    return std::isfinite(value) && value > 0;
}

bool segmentsFit(int segments, int least)
{
    return segments >= least && segments <= maximumSegments;
}

// cos and sin of j·(π/2)/steps for j = 0…steps, exact at both ends.
std::vector<Float2> quarterCircle(int steps)
{
    std::vector<Float2> points(std::size_t(steps) + 1);
    for (int j = 0; j <= steps; ++j) {
        const float angle = float(j) * floats::pi / 2 / float(steps);
        points[std::size_t(j)] = {std::cos(angle), std::sin(angle)};
    }
    points.front() = {1, 0};
    points.back() = {0, 1};
    return points;
}

// A triangle whose corners are distinct points; degenerate ones are left out.
void solidTriangle(MeshBuffers& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const Float3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
    if (pa == pb || pb == pc || pa == pc)
        return;
    mesh.orientedTriangle(a, b, c);
}

// Rows of vertices around y joined into bands, with optional poles.
void joinBands(MeshBuffers& mesh, const std::vector<std::vector<std::uint32_t>>& rows, bool wrap)
{
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        const auto& a = rows[r];
        const auto& b = rows[r + 1];
        const std::size_t columns = wrap ? a.size() : a.size() - 1;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t next = (c + 1) % a.size();
            solidTriangle(mesh, a[c], a[next], b[next]);
            solidTriangle(mesh, a[c], b[next], b[c]);
        }
    }
}

std::optional<Mesh> plainBox(Float3 half)
{
    MeshBuffers mesh;
    mesh.reserve(24, 36);
    const float x = half.x, y = half.y, z = half.z;
    mesh.flatQuad({x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z});
    mesh.flatQuad({-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z});
    mesh.flatQuad({-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z});
    mesh.flatQuad({-x, -y, z}, {-x, -y, -z}, {x, -y, -z}, {x, -y, z});
    mesh.flatQuad({-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z});
    mesh.flatQuad({x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z});
    return mesh.finish();
}

} // namespace

std::optional<Mesh> box(Float3 size, float round, int roundSegments)
{
    if (!positive(size.x) || !positive(size.y) || !positive(size.z) || !std::isfinite(round)
        || !segmentsFit(roundSegments, 1))
        return std::nullopt;
    const Float3 half = size / 2;
    const float r = std::clamp(round, 0.0f, std::fmin(half.x, std::fmin(half.y, half.z)));
    if (!(r > 0))
        return plainBox(half);

    // A sphere of radius r cut into octants along its axis circles, each
    // octant moved out to its corner of the inner box: the faces and rounded
    // edges are the bands between the cut copies.
    const Float3 inner = half - Float3{r, r, r};
    const std::vector<Float2> quarter = quarterCircle(roundSegments);
    MeshBuffers mesh;
    std::vector<std::vector<std::uint32_t>> rows;
    for (const float sy : {-1.0f, 1.0f}) {
        for (int i = 0; i <= roundSegments; ++i) {
            const Float2 q = quarter[std::size_t(i)];
            const Float2 latitude = sy < 0 ? Float2{q.y, -q.x} : q;
            std::vector<std::uint32_t> row;
            for (int part = 0; part < 4; ++part) {
                const float sx = part == 0 || part == 3 ? 1.0f : -1.0f;
                const float sz = part < 2 ? 1.0f : -1.0f;
                for (int k = 0; k <= roundSegments; ++k) {
                    const Float2 p = quarter[std::size_t(k)];
                    const Float2 around = part == 0 ? p : part == 1 ? Float2{-p.y, p.x}
                                                      : part == 2 ? Float2{-p.x, -p.y}
                                                                  : Float2{p.y, -p.x};
                    const Float3 n{latitude.x * around.x, latitude.y, latitude.x * around.y};
                    row.push_back(mesh.add(n * r + Float3{sx * inner.x, sy * inner.y, sz * inner.z}, n));
                }
            }
            rows.push_back(std::move(row));
        }
    }
    joinBands(mesh, rows, true);
    const std::size_t width = std::size_t(roundSegments) + 1;
    for (const auto* pole : {&rows.front(), &rows.back()}) {
        const auto& row = *pole;
        solidTriangle(mesh, row[0], row[width], row[2 * width]);
        solidTriangle(mesh, row[0], row[2 * width], row[3 * width]);
    }
    return mesh.finish();
}

std::optional<Mesh> sphere(float r, int segments)
{
    if (!positive(r) || !segmentsFit(segments, 4))
        return std::nullopt;
    const int bands = std::max(2, segments / 2);
    MeshBuffers mesh;
    mesh.reserve(std::size_t(segments) * std::size_t(bands) + 2, std::size_t(segments) * std::size_t(bands) * 6);
    std::vector<std::vector<std::uint32_t>> rows;
    rows.push_back({mesh.add({0, r, 0}, {0, 1, 0})});
    for (int i = 1; i < bands; ++i) {
        const float theta = float(i) * floats::pi / float(bands);
        std::vector<std::uint32_t> row;
        for (int s = 0; s < segments; ++s) {
            const float phi = float(s) * 2 * floats::pi / float(segments);
            const Float3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            row.push_back(mesh.add(n * r, n));
        }
        rows.push_back(std::move(row));
    }
    rows.push_back({mesh.add({0, -r, 0}, {0, -1, 0})});
    // Fans to the poles, bands between the rings.
    for (int s = 0; s < segments; ++s) {
        const std::size_t next = std::size_t((s + 1) % segments);
        solidTriangle(mesh, rows.front()[0], rows[1][std::size_t(s)], rows[1][next]);
        const auto& last = rows[rows.size() - 2];
        solidTriangle(mesh, rows.back()[0], last[next], last[std::size_t(s)]);
    }
    std::vector<std::vector<std::uint32_t>> rings(rows.begin() + 1, rows.end() - 1);
    joinBands(mesh, rings, true);
    return mesh.finish();
}

std::optional<Mesh> capsule(float r, float height, int radialSegments, int capSegments)
{
    if (!positive(r) || !std::isfinite(height) || !segmentsFit(radialSegments, 3) || !segmentsFit(capSegments, 1))
        return std::nullopt;
    const float body = std::fmax(2 * r, height) - 2 * r;
    const std::vector<Float2> quarter = quarterCircle(capSegments);
    MeshBuffers mesh;
    std::vector<std::vector<std::uint32_t>> rings;
    const std::uint32_t top = mesh.add({0, body / 2 + r, 0}, {0, 1, 0});
    const auto ring = [&](Float2 latitude, float centreY) {
        std::vector<std::uint32_t> row;
        for (int s = 0; s < radialSegments; ++s) {
            const float phi = float(s) * 2 * floats::pi / float(radialSegments);
            const Float3 n{latitude.x * std::cos(phi), latitude.y, latitude.x * std::sin(phi)};
            row.push_back(mesh.add(n * r + Float3{0, centreY, 0}, n));
        }
        rings.push_back(std::move(row));
    };
    // From the top pole down to the equator, then on to the bottom pole.
    for (int j = capSegments - 1; j >= 0; --j)
        ring(quarter[std::size_t(j)], body / 2);
    for (int j = body > 0 ? 0 : 1; j < capSegments; ++j)
        ring({quarter[std::size_t(j)].x, -quarter[std::size_t(j)].y}, -body / 2);
    const std::uint32_t bottom = mesh.add({0, -body / 2 - r, 0}, {0, -1, 0});
    for (int s = 0; s < radialSegments; ++s) {
        const std::size_t next = std::size_t((s + 1) % radialSegments);
        solidTriangle(mesh, top, rings.front()[std::size_t(s)], rings.front()[next]);
        solidTriangle(mesh, bottom, rings.back()[next], rings.back()[std::size_t(s)]);
    }
    joinBands(mesh, rings, true);
    return mesh.finish();
}

std::optional<Mesh> cone(float bottomRadius, float topRadius, float height, int radialSegments)
{
    if (!positive(bottomRadius) || !std::isfinite(topRadius) || topRadius < 0 || !positive(height)
        || !segmentsFit(radialSegments, 3))
        return std::nullopt;
    const float e = height / 2;
    const float slope = (bottomRadius - topRadius) / height;
    MeshBuffers mesh;
    const auto around = [&](float radius, float y, std::optional<Float3> capNormal) {
        std::vector<std::uint32_t> row;
        for (int s = 0; s < radialSegments; ++s) {
            const float phi = float(s) * 2 * floats::pi / float(radialSegments);
            const float c = std::cos(phi), sn = std::sin(phi);
            const Float3 normal = capNormal ? *capNormal : normalizedOr({c, slope, sn}, {c, 0, sn});
            row.push_back(mesh.add({radius * c, y, radius * sn}, normal));
        }
        return row;
    };
    const std::vector<std::uint32_t> sideBottom = around(bottomRadius, -e, std::nullopt);
    if (topRadius > 0) {
        joinBands(mesh, {sideBottom, around(topRadius, e, std::nullopt)}, true);
        const std::vector<std::uint32_t> capTop = around(topRadius, e, Float3{0, 1, 0});
        const std::uint32_t centre = mesh.add({0, e, 0}, {0, 1, 0});
        for (int s = 0; s < radialSegments; ++s)
            solidTriangle(mesh, centre, capTop[std::size_t(s)], capTop[std::size_t((s + 1) % radialSegments)]);
    } else {
        // One apex vertex per side triangle, with the normal of its middle.
        for (int s = 0; s < radialSegments; ++s) {
            const float phi = (float(s) + 0.5f) * 2 * floats::pi / float(radialSegments);
            const Float3 normal = normalizedOr({std::cos(phi), slope, std::sin(phi)}, {0, 1, 0});
            const std::uint32_t apex = mesh.add({0, e, 0}, normal);
            solidTriangle(mesh, sideBottom[std::size_t(s)], sideBottom[std::size_t((s + 1) % radialSegments)], apex);
        }
    }
    const std::vector<std::uint32_t> capBottom = around(bottomRadius, -e, Float3{0, -1, 0});
    const std::uint32_t centre = mesh.add({0, -e, 0}, {0, -1, 0});
    for (int s = 0; s < radialSegments; ++s)
        solidTriangle(mesh, centre, capBottom[std::size_t((s + 1) % radialSegments)], capBottom[std::size_t(s)]);
    return mesh.finish();
}

std::optional<Mesh> torus(float ring, float pipe, int ringSegments, int pipeSegments)
{
    if (!positive(ring) || !positive(pipe) || !segmentsFit(ringSegments, 3) || !segmentsFit(pipeSegments, 3))
        return std::nullopt;
    MeshBuffers mesh;
    mesh.reserve(std::size_t(ringSegments) * std::size_t(pipeSegments),
                 std::size_t(ringSegments) * std::size_t(pipeSegments) * 6);
    std::vector<std::vector<std::uint32_t>> rows;
    for (int i = 0; i < ringSegments; ++i) {
        const float u = float(i) * 2 * floats::pi / float(ringSegments);
        std::vector<std::uint32_t> row;
        for (int j = 0; j < pipeSegments; ++j) {
            const float v = float(j) * 2 * floats::pi / float(pipeSegments);
            const Float3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            const Float3 centre{ring * std::cos(u), 0, ring * std::sin(u)};
            row.push_back(mesh.add(centre + n * pipe, n));
        }
        rows.push_back(std::move(row));
    }
    rows.push_back(rows.front());
    joinBands(mesh, rows, true);
    return mesh.finish();
}

} // namespace vimsel::ModelShapes
