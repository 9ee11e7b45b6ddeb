#pragma once

#include "boards/api/Mesh.h"

#include <QString>

#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace vimsel::test {

// What a closed, outward-facing mesh must satisfy, checked after welding
// positions within 1e-5. `openRims` lists heights (y) where edges may stay
// unmatched, for an open lathe.
struct MeshCheck {
    QString problem;
    double volume = 0;
    std::size_t weldedVertices = 0;
    bool ok() const { return problem.isEmpty(); }
};

inline MeshCheck checkMesh(const Mesh& mesh, const std::vector<float>& openRims = {})
{
    MeshCheck check;
    const auto fail = [&check](const QString& problem) {
        if (check.problem.isEmpty())
            check.problem = problem;
    };
    if (mesh.positions.size() != mesh.normals.size() || mesh.indices.size() % 3 != 0 || mesh.indices.empty())
        fail(QStringLiteral("malformed buffers"));
    for (const std::uint32_t index : mesh.indices) {
        if (index >= mesh.positions.size()) {
            fail(QStringLiteral("index out of range"));
            return check;
        }
    }

    // Weld: a hash grid of 1e-5 cells, looking at the neighbouring cells.
    constexpr double weld = 1e-5;
    std::unordered_map<long long, std::vector<std::uint32_t>> cells;
    const auto key = [](long long x, long long y, long long z) { return (x * 73856093) ^ (y * 19349663) ^ (z * 83492791); };
    std::vector<std::uint32_t> welded(mesh.positions.size());
    std::vector<std::uint32_t> representatives;
    for (std::uint32_t i = 0; i < mesh.positions.size(); ++i) {
        const Float3 p = mesh.positions[i];
        if (!p.isFinite())
            fail(QStringLiteral("a position is not finite"));
        const long long cx = std::llround(p.x / weld), cy = std::llround(p.y / weld), cz = std::llround(p.z / weld);
        std::uint32_t found = UINT32_MAX;
        for (long long dx = -1; dx <= 1 && found == UINT32_MAX; ++dx)
            for (long long dy = -1; dy <= 1 && found == UINT32_MAX; ++dy)
                for (long long dz = -1; dz <= 1 && found == UINT32_MAX; ++dz) {
                    const auto cell = cells.find(key(cx + dx, cy + dy, cz + dz));
                    if (cell == cells.end())
                        continue;
                    for (const std::uint32_t other : cell->second) {
                        if ((mesh.positions[representatives[other]] - p).length() <= weld) {
                            found = other;
                            break;
                        }
                    }
                }
        if (found == UINT32_MAX) {
            found = std::uint32_t(representatives.size());
            representatives.push_back(i);
            cells[key(cx, cy, cz)].push_back(found);
        }
        welded[i] = found;
        const float length = mesh.normals[i].length();
        if (!(std::fabs(length - 1) < 1e-4f))
            fail(QStringLiteral("normal %1 has length %2").arg(i).arg(double(length)));
    }
    check.weldedVertices = representatives.size();

    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const Float3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
        const Float3 face = (pb - pa).cross(pc - pa);
        check.volume += double(pa.dot(pb.cross(pc))) / 6;
        const float agreement = face.dot(mesh.normals[a] + mesh.normals[b] + mesh.normals[c]);
        if (agreement < -1e-4f * face.length())
            fail(QStringLiteral("triangle %1 faces against its normals").arg(t / 3));
        const std::uint32_t wa = welded[a], wb = welded[b], wc = welded[c];
        if (wa == wb || wb == wc || wa == wc)
            continue;
        ++edges[{wa, wb}];
        ++edges[{wb, wc}];
        ++edges[{wc, wa}];
    }
    const auto onRim = [&](std::uint32_t vertex) {
        const float y = mesh.positions[representatives[vertex]].y;
        for (const float rim : openRims) {
            if (std::fabs(y - rim) <= 1e-4f)
                return true;
        }
        return false;
    };
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        const int back = reverse == edges.end() ? 0 : reverse->second;
        if (back != count && !(onRim(edge.first) && onRim(edge.second))) {
            fail(QStringLiteral("edge %1-%2 is not matched (%3 against %4)")
                     .arg(edge.first)
                     .arg(edge.second)
                     .arg(count)
                     .arg(back));
            break;
        }
    }
    if (!(check.volume > 0) && openRims.empty())
        fail(QStringLiteral("signed volume %1 is not positive").arg(check.volume));
    const Mesh::Bounds box = mesh.bounds();
    for (const Float3& p : mesh.positions) {
        if (p.x < box.low.x || p.y < box.low.y || p.z < box.low.z || p.x > box.high.x || p.y > box.high.y
            || p.z > box.high.z)
            fail(QStringLiteral("a vertex lies outside the bounds"));
    }
    return check;
}

} // namespace vimsel::test
