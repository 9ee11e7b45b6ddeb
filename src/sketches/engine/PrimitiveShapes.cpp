#include "sketches/engine/SketchOptionReader.h"

#include "sketches/engine/ScriptValues.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

using namespace ScriptValues;

namespace {

constexpr int blobCap = 48;
constexpr int pathCap = 64;

// How many elements of a list to read: its length held to `cap`, 0 when
// the length is not a number or negative.
int readCount(const QJSValue& list, int cap, bool* capped)
{
    const int n = length(list).value_or(0);
    *capped = n > cap;
    return std::clamp(n, 0, cap);
}

} // namespace

std::optional<int> SketchOptionReader::budget(int wanted, int least)
{
    const int room = primitiveLimit - *m_services.primitiveCount;
    if (room < least || room <= 0)
        return std::nullopt;
    return std::min(room, wanted);
}

std::optional<SketchShape> SketchOptionReader::readBlob(const QJSValue& options)
{
    const QString kind = QStringLiteral("blob");
    const QJSValue balls = options.property(QStringLiteral("balls"));
    if (!balls.isArray())
        return skip(kind, QStringLiteral("balls must be an array"));
    SketchShape::Blob blob;
    bool capped = false;
    const int ballCount = readCount(balls, blobCap, &capped);
    if (capped)
        m_services.warn(QStringLiteral("blob balls were capped at 48."));
    for (int i = 0; i < ballCount; ++i) {
        const std::optional<std::vector<float>> v = finiteNumbers(balls.property(quint32(i)), 4);
        if (!v || !((*v)[3] > 0))
            return skip(kind, QStringLiteral("each ball must be [x,y,z,r]"));
        const Float3 centre = clamped(QStringLiteral("position"), Float3{(*v)[0], (*v)[1], (*v)[2]}, -50, 50);
        blob.balls.push_back({centre, clamped(QStringLiteral("blob radius"), (*v)[3], 0.001f, 20)});
    }
    const QJSValue sticks = options.property(QStringLiteral("sticks"));
    if (!sticks.isUndefined()) {
        if (!sticks.isArray())
            return skip(kind, QStringLiteral("sticks must be an array"));
        const int stickCount = readCount(sticks, blobCap, &capped);
        if (capped)
            m_services.warn(QStringLiteral("blob sticks were capped at 48."));
        for (int i = 0; i < stickCount; ++i) {
            const std::optional<std::vector<float>> v = finiteNumbers(sticks.property(quint32(i)), 8);
            if (!v || !((*v)[6] > 0) || !((*v)[7] > 0))
                return skip(kind, QStringLiteral("each stick must be [x1,y1,z1,x2,y2,z2,r1,r2]"));
            const Float3 from = clamped(QStringLiteral("position"), Float3{(*v)[0], (*v)[1], (*v)[2]}, -50, 50);
            const Float3 to = clamped(QStringLiteral("position"), Float3{(*v)[3], (*v)[4], (*v)[5]}, -50, 50);
            const float r1 = clamped(QStringLiteral("blob radius"), (*v)[6], 0.001f, 20);
            const float r2 = clamped(QStringLiteral("blob radius"), (*v)[7], 0.001f, 20);
            blob.sticks.push_back({from, to, r1, r2});
        }
    }
    const int wanted = int(blob.balls.size() + blob.sticks.size());
    if (wanted == 0)
        return skip(kind, QStringLiteral("at least one primitive is required"));
    const std::optional<int> room = budget(wanted, 1);
    if (!room)
        return skip(kind, QStringLiteral("the sketch-wide 400 primitive limit was reached"));
    if (*room < wanted) {
        m_services.warn(QStringLiteral("blob primitives were capped at the sketch-wide limit of 400."));
        const int keptBalls = std::min(*room, int(blob.balls.size()));
        blob.balls.resize(std::size_t(keptBalls));
        blob.sticks.resize(std::size_t(std::max(*room - keptBalls, 0)));
    }
    *m_services.primitiveCount += int(blob.balls.size() + blob.sticks.size());
    const QJSValue blend = options.property(QStringLiteral("blend"));
    if (!isAbsent(blend)) {
        const std::optional<float> value = finiteNumber(blend);
        if (!value)
            return skip(kind, QStringLiteral("blend must be finite"));
        blob.blend = clamped(QStringLiteral("blob blend"), *value, 0, 20);
    }
    return SketchShape{std::move(blob)};
}

std::optional<std::vector<Float3>> SketchOptionReader::readPath(const QJSValue& options, const QString& kind)
{
    const QString reason = QStringLiteral("path needs at least two points and r must be finite");
    const QJSValue path = options.property(QStringLiteral("path"));
    if (!path.isArray())
        return skip(kind, reason);
    bool capped = false;
    const int count = readCount(path, pathCap, &capped);
    if (capped)
        m_services.warn(kind + QStringLiteral(" path was capped at 64 points."));
    std::vector<Float3> points;
    for (int i = 0; i < count; ++i) {
        const std::optional<Float3> p = vector3(path.property(quint32(i)));
        if (!p)
            return skip(kind, reason);
        points.push_back(clamped(kind + QStringLiteral(" path"), *p, -50, 50));
    }
    if (points.size() < 2)
        return skip(kind, reason);
    return points;
}

std::optional<SketchShape> SketchOptionReader::readTube(const QJSValue& options)
{
    const QString kind = QStringLiteral("tube");
    const QString reason = QStringLiteral("path needs at least two points and r must be finite");
    std::optional<std::vector<Float3>> path = readPath(options, kind);
    if (!path)
        return std::nullopt;
    const std::optional<float> r =
        required(options, QStringLiteral("r"), kind, reason, QStringLiteral("tube radius"), 0.001f, 20);
    if (!r)
        return std::nullopt;
    const std::optional<float> r2 = optional(options, QStringLiteral("r2"), QStringLiteral("tube end radius"), *r, 0.001f, 20);
    if (!r2)
        return skip(kind, reason);
    const std::optional<int> room = budget(int(path->size()), 2);
    if (!room)
        return skip(kind, QStringLiteral("the sketch-wide 400 primitive limit was reached"));
    if (*room < int(path->size())) {
        m_services.warn(QStringLiteral("tube points were capped at the sketch-wide limit of 400 primitives."));
        path->resize(std::size_t(*room));
    }
    *m_services.primitiveCount += int(path->size());
    return SketchShape{SketchShape::Tube{std::move(*path), *r, *r2}};
}

std::optional<SketchShape> SketchOptionReader::readArrow(const QJSValue& options)
{
    const QString kind = QStringLiteral("arrow");
    const QString reason = QStringLiteral("path needs at least two points and r must be finite");
    std::optional<std::vector<Float3>> path = readPath(options, kind);
    if (!path)
        return std::nullopt;
    const std::optional<float> r =
        required(options, QStringLiteral("r"), kind, reason, QStringLiteral("arrow radius"), 0.001f, 20);
    if (!r)
        return std::nullopt;
    const std::optional<float> head =
        optional(options, QStringLiteral("head"), QStringLiteral("arrow head length"), 4 * *r, 0.001f, 20);
    if (!head)
        return skip(kind, reason);
    const std::optional<float> headR =
        optional(options, QStringLiteral("headR"), QStringLiteral("arrow head radius"), 2.2f * *r, 0.001f, 20);
    if (!headR)
        return skip(kind, reason);
    const std::optional<int> room = budget(int(path->size()), 2);
    if (!room)
        return skip(kind, QStringLiteral("the sketch-wide 400 primitive limit was reached"));
    if (*room < int(path->size())) {
        m_services.warn(QStringLiteral("arrow points were capped at the sketch-wide limit of 400 primitives."));
        path->resize(std::size_t(*room));
    }
    *m_services.primitiveCount += int(path->size());
    return SketchShape{SketchShape::Arrow{std::move(*path), *r, *head, std::fmax(*headR, 1.25f * *r)}};
}

} // namespace vimsel
