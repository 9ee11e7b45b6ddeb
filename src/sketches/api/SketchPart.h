#pragma once

#include "boards/api/SketchPattern.h"
#include "kit/VectorMath.h"
#include "sketches/api/SketchShape.h"

#include <QString>

#include <optional>

namespace vimsel {

// One finished part of a sketch, placed relative to its parent (or the
// model root).
struct SketchPart {
    int id = 0;
    std::optional<int> parent;
    // At most 64 characters; the kind name when not given.
    QString name;
    SketchShape shape;
    Float3 at;
    // Degrees about x, y and z: Rz · Ry · Rx.
    Float3 turn;
    Float3 scale{1, 1, 1};
    Float3 pivot;
    QString material;
    // "#rrggbb", lower case.
    QString color;
    std::optional<SketchPattern> pattern;
    // Drawn cut open.
    bool cut = false;

    bool operator==(const SketchPart&) const = default;
};

} // namespace vimsel
