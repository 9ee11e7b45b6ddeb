#pragma once

#include "kit/VectorMath.h"

#include <QString>

#include <optional>
#include <vector>

namespace vimsel {

// The outline texts of sketch programs: one-letter commands (M L H V Q C Z,
// lower case relative) with their numbers in model units, curves flattened,
// points pulled into −10…10 and at most 600 points in all.
class SketchPathParser {
public:
    struct Subpath {
        std::vector<Float2> points;
        bool closed = false;
        bool operator==(const Subpath&) const = default;
    };
    struct Result {
        // Empty when there is an error.
        std::vector<Subpath> subpaths;
        // Some coordinate was pulled into the model box.
        bool clamped = false;
        // The first problem as a short lower-case clause.
        std::optional<QString> error;
    };

    static Result parse(const QString& text);
};

} // namespace vimsel
