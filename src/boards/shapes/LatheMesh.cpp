#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"

#include <algorithm>
#include <cmath>

namespace vimsel::ModelShapes {

namespace {

constexpr std::size_t maximumProfilePoints = 600;
constexpr float onAxis = 1e-6f;

int segmentCount(int requested, std::size_t points)
{
    if (requested < 4)
        return 3;
    return std::min({requested, 256, int(10000 / (points - 1))});
}

} // namespace

std::optional<Mesh> lathe(const std::vector<Float2>& input, int segments)
{
    if (input.size() < 2 || input.size() > maximumProfilePoints)
        return std::nullopt;
    std::vector<Float2> profile;
    for (const Float2& p : input) {
        if (!std::isfinite(p.x) || !(p.x >= 0) || !std::isfinite(p.y))
            return std::nullopt;
        if (profile.empty() || (p - profile.back()).lengthSquared() > 1e-12f)
            profile.push_back(p);
    }
    const std::size_t n = profile.size();
    if (n < 2)
        return std::nullopt;
    const int count = segmentCount(segments, n);

    if (profile.front().x <= onAxis && profile.back().x <= onAxis) {
        float area = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Float2 a = profile[i], b = profile[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0)
            std::reverse(profile.begin(), profile.end());
    } else if (profile.back().y < profile.front().y) {
        std::reverse(profile.begin(), profile.end());
    }

    MeshBuffers mesh;
    mesh.reserve(n * std::size_t(count), (n - 1) * std::size_t(count) * 6);
    std::vector<std::vector<std::uint32_t>> rings;
    rings.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Float2 d = i == 0 ? profile[1] - profile[0]
                         : i + 1 == n ? profile[i] - profile[i - 1]
                                      : profile[i + 1] - profile[i - 1];
        const Float2 normal = normalizedOr(Float2{d.y, -d.x}, {1, 0});
        const Float2 p = profile[i];
        std::vector<std::uint32_t> ring;
        if (p.x <= onAxis) {
            const float up = normal.y < -1e-6f ? -1.0f : 1.0f;
            ring.push_back(mesh.add({0, p.y, 0}, {0, up, 0}));
        } else {
            ring.reserve(std::size_t(count));
            for (int s = 0; s < count; ++s) {
                const float theta = float(s) * 2 * floats::pi / float(count);
                const float c = std::cos(theta), sn = std::sin(theta);
                ring.push_back(mesh.add({p.x * c, p.y, p.x * sn},
                                        normalizedOr(Float3{normal.x * c, normal.y, normal.x * sn}, {c, 0, sn})));
            }
        }
        rings.push_back(std::move(ring));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto& a = rings[i];
        const auto& b = rings[i + 1];
        if (a.size() == 1 && b.size() == 1)
            continue;
        for (int s = 0; s < count; ++s) {
            const std::size_t here = std::size_t(s);
            const std::size_t next = std::size_t((s + 1) % count);
            if (a.size() == 1) {
                mesh.orientedTriangle(a[0], b[here], b[next]);
            } else if (b.size() == 1) {
                mesh.orientedTriangle(a[here], b[0], a[next]);
            } else {
                mesh.orientedTriangle(a[here], a[next], b[next]);
                mesh.orientedTriangle(a[here], b[next], b[here]);
            }
        }
    }
    return mesh.finish();
}

std::vector<Float2> roundCorner(Float2 corner, Float2 previous, Float2 next, float radius)
{
    const Float2 u = previous - corner;
    const Float2 v = next - corner;
    const float lu = u.length(), lv = v.length();
    if (!(lu > 1e-6f) || !(lv > 1e-6f))
        return {corner};
    const Float2 uh = u / lu, vh = v / lv;
    const float gamma = std::acos(std::clamp(uh.dot(vh), -1.0f, 1.0f));
    if (!(gamma > 0.05f) || !(gamma < 3.0915926f))
        return {corner};
    const float halfTan = std::tan(gamma / 2);
    const float tangentDistance = std::fmin(std::fmin(0.45f * lu, 0.45f * lv), radius / halfTan);
    const float effective = tangentDistance * halfTan;
    if (!(effective > 1e-5f))
        return {corner};
    const Float2 w = normalizedOr(uh + vh, uh);
    const Float2 centre = corner + w * (effective / std::sin(gamma / 2));
    const Float2 from = corner + uh * tangentDistance - centre;
    const Float2 to = corner + vh * tangentDistance - centre;
    const float a0 = std::atan2(from.y, from.x);
    float sweep = std::atan2(to.y, to.x) - a0;
    while (sweep > floats::pi)
        sweep -= 2 * floats::pi;
    while (sweep < -floats::pi)
        sweep += 2 * floats::pi;
    std::vector<Float2> arc;
    arc.reserve(6);
    for (int i = 0; i <= 5; ++i) {
        const float a = a0 + sweep * float(i) / 5;
        arc.push_back(centre + Float2{std::cos(a), std::sin(a)} * effective);
    }
    return arc;
}

std::optional<Mesh> cylinder(float r, float r2, float h, float inner, float round)
{
    if (!std::isfinite(r) || !(r > 0) || !std::isfinite(h) || !(h > 0))
        return std::nullopt;
    for (const float value : {r2, inner, round}) {
        if (!std::isfinite(value) || value < 0)
            return std::nullopt;
    }
    const float e = h / 2;
    const float limit = r2 > 0 && r2 < r ? r2 : r;
    const bool hole = inner > 0 && inner < limit;
    std::vector<Float2> corners;
    if (hole)
        corners = {{inner, -e}, {r, -e}, {r2, e}, {inner, e}};
    else if (r2 > 0)
        corners = {{0, -e}, {r, -e}, {r2, e}, {0, e}};
    else
        corners = {{0, -e}, {r, -e}, {0, e}};

    std::vector<Float2> profile;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Float2 p = corners[i];
        if (p.x <= onAxis || !(round > 0)) {
            profile.push_back(p);
            continue;
        }
        const std::vector<Float2> arc = roundCorner(p, corners[(i + n - 1) % n], corners[(i + 1) % n], round);
        profile.insert(profile.end(), arc.begin(), arc.end());
    }
    if (hole)
        profile.push_back(profile.front());
    return lathe(profile, 64);
}

} // namespace vimsel::ModelShapes
