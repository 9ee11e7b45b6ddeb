#include "sketches/model/SketchPlacement.h"

#include <algorithm>
#include <cmath>

namespace vimsel::SketchPlacement {

Quat turnQuaternion(Float3 turn)
{
    const Quat qx = Quat::axisAngle({1, 0, 0}, turn.x * floats::degree);
    const Quat qy = Quat::axisAngle({0, 1, 0}, turn.y * floats::degree);
    const Quat qz = Quat::axisAngle({0, 0, 1}, turn.z * floats::degree);
    const Quat q = qz * qy * qx;
    if (q.lengthSquared() == 0)
        return {};
    return q.normalized();
}

Float3 turnDegrees(Quat rotation)
{
    const Mat4 m = Mat4::rotation(rotation);
    const float s = std::clamp(-m.at(2, 0), -1.0f, 1.0f);
    float x = 0, z = 0;
    if (std::fabs(s) < 0.99999f) {
        x = std::atan2(m.at(2, 1), m.at(2, 2));
        z = std::atan2(m.at(1, 0), m.at(0, 0));
    } else {
        x = std::atan2(-m.at(1, 2), m.at(1, 1));
    }
    const float y = std::asin(s);
    return Float3{x, y, z} * floats::toDegrees;
}

namespace {

Quat halfVectorRotation(Float3 from, Float3 to)
{
    const Float3 h = (from + to) / (from + to).length();
    const Float3 v = from.cross(h);
    return {v.x, v.y, v.z, from.dot(h)};
}

Float3 normalized(Float3 v)
{
    return v / v.length();
}

} // namespace

Quat upToDirection(Float3 direction)
{
    const Float3 up{0, 1, 0};
    if (up.dot(direction) >= 0)
        return halfVectorRotation(up, direction);
    const Float3 middle = up + normalized(direction);
    if (middle.lengthSquared() <= 1.4210855e-14f)
        return {0, 0, -1, 0};
    const Float3 m = normalized(middle);
    return halfVectorRotation(m, direction) * halfVectorRotation(up, m);
}

Mat4 localTransform(const SketchPart& part)
{
    return Mat4::translation(part.at + part.pivot) * Mat4::rotation(turnQuaternion(part.turn))
           * Mat4::scaling(part.scale) * Mat4::translation(-part.pivot);
}

namespace {

void negate(std::vector<Float3>& points, int axis)
{
    for (Float3& p : points)
        p[axis] = -p[axis];
}

} // namespace

SketchShape mirrored(const SketchShape& shape, int axis)
{
    SketchShape image = shape;
    std::visit(
        [axis](auto& value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, SketchShape::Blob>) {
                for (Ball& ball : value.balls)
                    ball.center[axis] = -ball.center[axis];
                for (Stick& stick : value.sticks) {
                    stick.from[axis] = -stick.from[axis];
                    stick.to[axis] = -stick.to[axis];
                }
            } else if constexpr (std::is_same_v<Case, SketchShape::Tube> || std::is_same_v<Case, SketchShape::Arrow>) {
                negate(value.path, axis);
            } else if constexpr (std::is_same_v<Case, SketchShape::Lathe>) {
                if (axis == 1) {
                    for (Float2& p : value.profile)
                        p.y = -p.y;
                    std::reverse(value.profile.begin(), value.profile.end());
                }
            } else if constexpr (std::is_same_v<Case, SketchShape::Extrude>) {
                if (axis < 2) {
                    for (Float2& p : value.outline) {
                        if (axis == 0)
                            p.x = -p.x;
                        else
                            p.y = -p.y;
                    }
                    std::reverse(value.outline.begin(), value.outline.end());
                }
            }
        },
        image.value);
    return image;
}

std::optional<Float3> halfExtents(const SketchShape& shape)
{
    if (const auto* sphere = shape.as<SketchShape::Sphere>())
        return Float3{sphere->r, sphere->r, sphere->r};
    if (const auto* capsule = shape.as<SketchShape::Capsule>())
        return Float3{capsule->r, capsule->h / 2 + capsule->r, capsule->r};
    if (const auto* cylinder = shape.as<SketchShape::Cylinder>()) {
        const float r = std::fmax(cylinder->r, cylinder->r2);
        return Float3{r, cylinder->h / 2, r};
    }
    if (const auto* extrude = shape.as<SketchShape::Extrude>()) {
        if (extrude->outline.empty())
            return std::nullopt;
        float x = 0, y = 0;
        for (const Float2& p : extrude->outline) {
            x = std::fmax(x, std::fabs(p.x));
            y = std::fmax(y, std::fabs(p.y));
        }
        return Float3{x, y, extrude->depth / 2};
    }
    return std::nullopt;
}

} // namespace vimsel::SketchPlacement
