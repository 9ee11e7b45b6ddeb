#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vimsel::ModelShapes {

namespace {

constexpr int ringSize = 24;
constexpr std::size_t maximumPathPoints = 64;
constexpr int samplesPerSegment = 16;

using Ring = std::array<std::uint32_t, ringSize>;

Float3 catmullRom(Float3 p0, Float3 p1, Float3 p2, Float3 p3, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (p1 * 2 + (p2 - p0) * s + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * s2 + (p1 * 3 - p0 - p2 * 3 + p3) * s3) * 0.5f;
}

struct RingFrame {
    Float3 normal;
    Float3 binormal;

    Float3 radial(int k) const
    {
        const float phi = float(k) * 2 * floats::pi / float(ringSize);
        return normal * std::cos(phi) + binormal * std::sin(phi);
    }
};

// Builds rings and their joins; a non-finite vertex spoils the whole mesh.
class RingSweep {
public:
    MeshBuffers mesh;
    bool finite = true;

    std::uint32_t pole(Float3 position, Float3 normal)
    {
        finite = finite && position.isFinite();
        return mesh.add(position, normal);
    }

    // The vertex normal of ring vertex k comes from its radial direction.
    template<typename NormalOf>
    void ring(Float3 centre, float radius, const RingFrame& frame, NormalOf normalOf)
    {
        Ring ring{};
        for (int k = 0; k < ringSize; ++k) {
            const Float3 radial = frame.radial(k);
            const Float3 position = centre + radial * radius;
            finite = finite && position.isFinite();
            ring[std::size_t(k)] = mesh.add(position, normalOf(radial));
        }
        m_rings.push_back(ring);
    }

    std::optional<Mesh> join(std::uint32_t startPole, std::uint32_t endPole)
    {
        if (!finite || m_rings.empty())
            return std::nullopt;
        const Ring& first = m_rings.front();
        const Ring& last = m_rings.back();
        for (int m = 0; m < ringSize; ++m) {
            const std::size_t next = std::size_t((m + 1) % ringSize);
            mesh.orientedTriangle(startPole, first[next], first[std::size_t(m)]);
        }
        for (std::size_t r = 0; r + 1 < m_rings.size(); ++r) {
            const Ring& a = m_rings[r];
            const Ring& b = m_rings[r + 1];
            for (int m = 0; m < ringSize; ++m) {
                const std::size_t here = std::size_t(m);
                const std::size_t next = std::size_t((m + 1) % ringSize);
                mesh.orientedTriangle(a[here], a[next], b[next]);
                mesh.orientedTriangle(a[here], b[next], b[here]);
            }
        }
        for (int m = 0; m < ringSize; ++m) {
            const std::size_t next = std::size_t((m + 1) % ringSize);
            mesh.orientedTriangle(last[std::size_t(m)], last[next], endPole);
        }
        return mesh.finish();
    }

private:
    std::vector<Ring> m_rings;
};

RingFrame frameAt(const PathFrames& frames, std::size_t i)
{
    return {frames.normals[i], frames.binormals[i]};
}

// The start pole and the four rings of the start's hemisphere of radius r.
std::uint32_t startCap(RingSweep& sweep, const PathFrames& frames, float r)
{
    const Float3 t0 = frames.tangents.front();
    const std::uint32_t pole = sweep.pole(frames.points.front() - t0 * r, -t0);
    for (int j = 1; j <= 4; ++j) {
        const float alpha = -floats::pi / 2 + float(j) * floats::pi / 10;
        const float sa = std::sin(alpha), ca = std::cos(alpha);
        sweep.ring(frames.points.front() + t0 * (r * sa), r * ca, frameAt(frames, 0),
                   [&](Float3 radial) { return normalizedOr(t0 * sa + radial * ca, radial); });
    }
    return pole;
}

} // namespace

std::optional<PathFrames> pathFrames(const std::vector<Float3>& path)
{
    if (path.size() < 2 || path.size() > maximumPathPoints)
        return std::nullopt;
    std::vector<Float3> kept;
    for (const Float3& p : path) {
        if (!p.isFinite())
            return std::nullopt;
        if (kept.empty() || (p - kept.back()).lengthSquared() > 1e-12f)
            kept.push_back(p);
    }
    if (kept.size() < 2)
        return std::nullopt;

    PathFrames frames;
    auto& points = frames.points;
    const auto append = [&points](Float3 p) {
        if (points.empty() || (p - points.back()).lengthSquared() > 1e-12f)
            points.push_back(p);
    };
    const std::size_t n = kept.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Float3 p0 = kept[i == 0 ? 0 : i - 1];
        const Float3 p3 = kept[std::min(i + 2, n - 1)];
        for (int j = 0; j < samplesPerSegment; ++j)
            append(catmullRom(p0, kept[i], kept[i + 1], p3, float(j) / float(samplesPerSegment)));
    }
    append(kept.back());
    if (points.size() < 2)
        return std::nullopt;
    for (const Float3& p : points) {
        if (!p.isFinite())
            return std::nullopt;
    }

    const std::size_t count = points.size();
    frames.lengths.resize(count);
    for (std::size_t i = 1; i < count; ++i)
        frames.lengths[i] = frames.lengths[i - 1] + (points[i] - points[i - 1]).length();
    frames.length = frames.lengths.back();
    if (!std::isfinite(frames.length) || !(frames.length > 1e-6f))
        return std::nullopt;

    frames.tangents.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Float3 d = i == 0 ? points[1] - points[0]
                         : i + 1 == count ? points[i] - points[i - 1]
                                          : points[i + 1] - points[i - 1];
        frames.tangents[i] = normalizedOr(d, {0, 1, 0});
    }
    frames.normals.resize(count);
    frames.binormals.resize(count);
    const Float3 t0 = frames.tangents[0];
    const Float3 reference = std::fabs(t0.y) < 0.9f ? Float3{0, 1, 0} : Float3{1, 0, 0};
    frames.normals[0] = normalizedOr(reference.cross(t0), {1, 0, 0});
    frames.binormals[0] = normalizedOr(t0.cross(frames.normals[0]), {0, 0, 1});
    for (std::size_t i = 1; i < count; ++i) {
        const Float3 t = frames.tangents[i - 1];
        const Float3 next = frames.tangents[i];
        Float3 normal = frames.normals[i - 1];
        const Float3 axis = t.cross(next);
        const float axisLength = axis.length();
        if (axisLength > 1e-6f)
            normal = rotate(normal, axis / axisLength, std::atan2(axisLength, std::clamp(t.dot(next), -1.0f, 1.0f)));
        const Float3 flattened = normal - next * next.dot(normal);
        frames.normals[i] = normalizedOr(flattened, frames.normals[i - 1]);
        frames.binormals[i] = normalizedOr(next.cross(frames.normals[i]), frames.binormals[i - 1]);
    }
    return frames;
}

std::optional<Mesh> tube(const std::vector<Float3>& path, float r, std::optional<float> r2)
{
    const float end = r2.value_or(r);
    if (!std::isfinite(r) || !(r > 0) || !std::isfinite(end) || !(end > 0))
        return std::nullopt;
    const std::optional<PathFrames> frames = pathFrames(path);
    if (!frames)
        return std::nullopt;
    const std::size_t count = frames->points.size();
    RingSweep sweep;
    sweep.mesh.reserve(2 + std::size_t(ringSize) * (count + 8), std::size_t(ringSize) * 6 * (count + 9));
    const std::uint32_t start = startCap(sweep, *frames, r);
    const float taper = (end - r) / frames->length;
    for (std::size_t i = 0; i < count; ++i) {
        const Float3 t = frames->tangents[i];
        sweep.ring(frames->points[i], r + (end - r) * frames->lengths[i] / frames->length, frameAt(*frames, i),
                   [&](Float3 radial) { return normalizedOr(radial - t * taper, radial); });
    }
    const Float3 tLast = frames->tangents.back();
    const Float3 pLast = frames->points.back();
    for (int k = 1; k <= 4; ++k) {
        const float beta = float(k) * floats::pi / 10;
        const float sb = std::sin(beta), cb = std::cos(beta);
        sweep.ring(pLast + tLast * (end * sb), end * cb, frameAt(*frames, count - 1),
                   [&](Float3 radial) { return normalizedOr(tLast * sb + radial * cb, radial); });
    }
    const std::uint32_t endPole = sweep.pole(pLast + tLast * end, tLast);
    return sweep.join(start, endPole);
}

std::optional<Mesh> arrow(const std::vector<Float3>& path, float r, float head, float headR)
{
    for (const float value : {r, head, headR}) {
        if (!std::isfinite(value) || !(value > 0))
            return std::nullopt;
    }
    const std::optional<PathFrames> frames = pathFrames(path);
    if (!frames)
        return std::nullopt;
    const std::size_t count = frames->points.size();
    const auto& lengths = frames->lengths;
    const float headLength = std::fmin(0.66f * frames->length, head);
    const float shaft = frames->length - headLength;
    const float angle = std::atan2(headR, headLength);
    const float ca = std::cos(angle), sa = std::sin(angle);
    const auto radialOnly = [](Float3 radial) { return radial; };

    RingSweep sweep;
    sweep.mesh.reserve(2 + std::size_t(ringSize) * (count + 8), std::size_t(ringSize) * 6 * (count + 9));
    const std::uint32_t start = startCap(sweep, *frames, r);
    std::size_t i = 0;
    for (; i < count && lengths[i] < shaft; ++i)
        sweep.ring(frames->points[i], r, frameAt(*frames, i), radialOnly);

    const std::size_t baseIndex = std::min(i, count - 1);
    Float3 centre = frames->points[baseIndex];
    std::size_t frameIndex = baseIndex;
    if (baseIndex > 0 && lengths[baseIndex] > shaft) {
        const float f = (shaft - lengths[baseIndex - 1]) / std::fmax(lengths[baseIndex] - lengths[baseIndex - 1], 1e-6f);
        centre = frames->points[baseIndex - 1] + (frames->points[baseIndex] - frames->points[baseIndex - 1]) * f;
        frameIndex = f < 0.5f ? baseIndex - 1 : baseIndex;
    }
    const RingFrame baseFrame = frameAt(*frames, frameIndex);
    const Float3 baseTangent = frames->tangents[frameIndex];
    sweep.ring(centre, r, baseFrame, radialOnly);
    sweep.ring(centre, r, baseFrame, [&](Float3) { return -baseTangent; });
    sweep.ring(centre, headR, baseFrame, [&](Float3) { return -baseTangent; });
    sweep.ring(centre, headR, baseFrame,
               [&](Float3 radial) { return normalizedOr(radial * ca + baseTangent * sa, radial); });
    for (std::size_t j = baseIndex; j + 1 < count; ++j) {
        if (!(lengths[j] > shaft))
            continue;
        const Float3 t = frames->tangents[j];
        sweep.ring(frames->points[j], headR * std::fmax(1 - (lengths[j] - shaft) / headLength, 0.02f),
                   frameAt(*frames, j), [&](Float3 radial) { return normalizedOr(radial * ca + t * sa, radial); });
    }
    const std::uint32_t tip = sweep.pole(frames->points.back(), frames->tangents.back());
    return sweep.join(start, tip);
}

} // namespace vimsel::ModelShapes
