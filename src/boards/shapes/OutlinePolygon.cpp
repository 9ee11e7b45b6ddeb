#include "boards/shapes/OutlinePolygon.h"

#include "boards/shapes/MeshBuffers.h"

#include <cmath>

namespace vimsel::OutlinePolygon {

namespace {

constexpr float tolerance = 1e-7f;

bool inWidenedBox(Float2 p, Float2 a, Float2 b)
{
    return p.x >= std::fmin(a.x, b.x) - tolerance && p.x <= std::fmax(a.x, b.x) + tolerance
           && p.y >= std::fmin(a.y, b.y) - tolerance && p.y <= std::fmax(a.y, b.y) + tolerance;
}

} // namespace

float signedArea(const std::vector<Float2>& outline)
{
    float sum = 0;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Float2 a = outline[i], b = outline[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

float orient(Float2 p, Float2 q, Float2 r)
{
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

bool segmentsIntersect(Float2 a, Float2 b, Float2 c, Float2 d)
{
    const float o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if ((o1 > tolerance) != (o2 > tolerance) && (o3 > tolerance) != (o4 > tolerance))
        return true;
    return (std::fabs(o1) <= tolerance && inWidenedBox(c, a, b)) || (std::fabs(o2) <= tolerance && inWidenedBox(d, a, b))
           || (std::fabs(o3) <= tolerance && inWidenedBox(a, c, d))
           || (std::fabs(o4) <= tolerance && inWidenedBox(b, c, d));
}

bool isSimplePolygon(const std::vector<Float2>& outline)
{
    const std::size_t n = outline.size();
    if (n <= 2 || !(std::fabs(signedArea(outline)) > 1e-8f))
        return false;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t m = j + 2; m < n; ++m) {
            if (j == 0 && m == n - 1)
                continue;
            if (segmentsIntersect(outline[j], outline[j + 1], outline[m], outline[(m + 1) % n]))
                return false;
        }
    }
    return true;
}

std::optional<std::vector<std::array<int, 3>>> triangulatePolygon(const std::vector<Float2>& outline)
{
    const std::size_t n = outline.size();
    const float area = signedArea(outline);
    if (n <= 2 || !(std::fabs(area) > 1e-8f))
        return std::nullopt;
    std::vector<int> work(n);
    for (std::size_t i = 0; i < n; ++i)
        work[i] = int(area < 0 ? n - 1 - i : i);
    std::vector<std::array<int, 3>> triangles;
    triangles.reserve(n - 2);
    const std::size_t bound = n * n;
    std::size_t ears = 0;
    while (work.size() > 3) {
        if (ears++ >= bound)
            return std::nullopt;
        bool clipped = false;
        const std::size_t size = work.size();
        for (std::size_t j = 0; j < size && !clipped; ++j) {
            const int ia = work[(j + size - 1) % size], ib = work[j], ic = work[(j + 1) % size];
            const Float2 a = outline[std::size_t(ia)], b = outline[std::size_t(ib)], c = outline[std::size_t(ic)];
            if (!(orient(a, b, c) > tolerance))
                continue;
            bool ear = true;
            for (const int other : work) {
                if (other == ia || other == ib || other == ic)
                    continue;
                const Float2 e = outline[std::size_t(other)];
                if (orient(c, a, e) >= -tolerance && orient(a, b, e) >= -tolerance && orient(b, c, e) >= -tolerance) {
                    ear = false;
                    break;
                }
            }
            if (!ear)
                continue;
            triangles.push_back({ia, ib, ic});
            work.erase(work.begin() + std::ptrdiff_t(j));
            clipped = true;
        }
        if (!clipped)
            return std::nullopt;
    }
    triangles.push_back({work[0], work[1], work[2]});
    return triangles;
}

std::vector<Float2> insetPolygon(const std::vector<Float2>& outline, float distance)
{
    const float area = signedArea(outline);
    if (!(std::fabs(area) > 1e-8f))
        return outline;
    const float s = area > 0 ? 1.0f : -1.0f;
    const std::size_t n = outline.size();
    std::vector<Float2> inset;
    inset.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Float2 p = outline[i];
        const Float2 d1 = ModelShapes::normalizedOr(p - outline[(i + n - 1) % n], {1, 0});
        const Float2 d2 = ModelShapes::normalizedOr(outline[(i + 1) % n] - p, d1);
        const Float2 nu1 = Float2{-d1.y, d1.x} * s;
        const Float2 nu2 = Float2{-d2.y, d2.x} * s;
        const float c = d1.cross(d2);
        Float2 q;
        if (std::fabs(c) > 1e-6f) {
            const Float2 g = (nu2 - nu1) * distance;
            const float t = (g.x * d2.y - g.y * d2.x) / c;
            q = p + nu1 * distance + d1 * t;
            if (!q.isFinite() || (q - p).lengthSquared() > (4 * distance) * (4 * distance))
                q = p + ModelShapes::normalizedOr(nu1 + nu2, nu1) * distance;
        } else {
            q = p + (nu1 + nu2) * (distance / 2);
        }
        inset.push_back(q);
    }
    return inset;
}

} // namespace vimsel::OutlinePolygon
