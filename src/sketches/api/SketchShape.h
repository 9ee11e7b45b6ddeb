#pragma once

#include "boards/api/Ball.h"
#include "boards/api/Stick.h"
#include "kit/VectorMath.h"

#include <optional>
#include <variant>
#include <vector>

namespace vimsel {

// The cases of SketchShape (kept outside it so that their default values
// are complete where the variant needs them).
namespace SketchShapes {

struct Box {
    Float3 size;
    float round = 0;
    bool operator==(const Box&) const = default;
};
struct Sphere {
    float r = 0;
    bool operator==(const Sphere&) const = default;
};
struct Capsule {
    float r = 0;
    float h = 0;
    bool operator==(const Capsule&) const = default;
};
struct Cylinder {
    float r = 0;
    float r2 = 0;
    float h = 0;
    float inner = 0;
    float round = 0;
    bool operator==(const Cylinder&) const = default;
    bool isCone() const { return r2 == 0; }
};
struct Torus {
    float ring = 0;
    float pipe = 0;
    bool operator==(const Torus&) const = default;
};
struct Blob {
    std::vector<Ball> balls;
    std::vector<Stick> sticks;
    std::optional<float> blend;
    bool operator==(const Blob&) const = default;
};
struct Tube {
    std::vector<Float3> path;
    float r = 0;
    float r2 = 0;
    bool operator==(const Tube&) const = default;
};
struct Arrow {
    std::vector<Float3> path;
    float r = 0;
    float head = 0;
    float headR = 0;
    bool operator==(const Arrow&) const = default;
};
struct Lathe {
    // (radius, y)
    std::vector<Float2> profile;
    bool operator==(const Lathe&) const = default;
};
struct Gear {
    float r = 0;
    int teeth = 0;
    float h = 0;
    float hole = 0;
    bool operator==(const Gear&) const = default;
};
struct Spring {
    float r = 0;
    float coils = 0;
    float h = 0;
    float wire = 0;
    bool operator==(const Spring&) const = default;
};
struct Extrude {
    std::vector<Float2> outline;
    float depth = 0;
    // 0 or more: the edge rounding; −2…−1: inflated with puff −round − 1.
    float round = 0;
    bool operator==(const Extrude&) const = default;
    std::optional<float> puff() const
    {
        if (!(round < 0))
            return std::nullopt;
        return -round - 1;
    }
};

} // namespace SketchShapes

// The geometry of a sketch part: twelve cases for the fourteen shape kinds
// (a cone is a cylinder with r2 0, an inflated outline an extrusion with a
// negative round).
struct SketchShape {
    using Box = SketchShapes::Box;
    using Sphere = SketchShapes::Sphere;
    using Capsule = SketchShapes::Capsule;
    using Cylinder = SketchShapes::Cylinder;
    using Torus = SketchShapes::Torus;
    using Blob = SketchShapes::Blob;
    using Tube = SketchShapes::Tube;
    using Arrow = SketchShapes::Arrow;
    using Lathe = SketchShapes::Lathe;
    using Gear = SketchShapes::Gear;
    using Spring = SketchShapes::Spring;
    using Extrude = SketchShapes::Extrude;

    using Value = std::variant<Box, Sphere, Capsule, Cylinder, Torus, Blob, Tube, Arrow, Lathe, Gear, Spring, Extrude>;
    Value value;

    bool operator==(const SketchShape&) const = default;

    template<typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&value);
    }
};

} // namespace vimsel
