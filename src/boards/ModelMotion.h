#pragma once

#include "boards/api/Model3D.h"

#include <QMap>
#include <QString>

namespace vimsel {

// What a built model can do: spin as a whole, how many part moves run, and
// whether it asked for motion at all (even when Reduce Motion stops it).
struct ModelMotion {
    bool spins = false;
    int moves = 0;
    bool asked = false;

    bool operator==(const ModelMotion&) const = default;

    // Moves on parts that were not built do not count.
    static ModelMotion make(const QMap<QString, int>& nodes, const QList<Model3D::Move>& moves, bool spin,
                            bool reduceMotion);
};

} // namespace vimsel
