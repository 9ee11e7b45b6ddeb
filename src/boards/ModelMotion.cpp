#include "boards/ModelMotion.h"

namespace vimsel {

ModelMotion ModelMotion::make(const QMap<QString, int>& nodes, const QList<Model3D::Move>& moves, bool spin,
                              bool reduceMotion)
{
    int k = 0;
    for (const Model3D::Move& move : moves)
        k += nodes.contains(move.part) ? 1 : 0;
    return {spin && !reduceMotion, reduceMotion ? 0 : k, k > 0 || spin};
}

} // namespace vimsel
