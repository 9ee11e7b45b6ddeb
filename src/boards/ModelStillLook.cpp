#include "boards/ModelStillLook.h"

namespace vimsel {

ModelStillLook::ModelStillLook(BoardMotion& motion, const BoardMetrics& metrics, bool stage, bool toolbar,
                               double width, double cardHeight, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_stage(stage)
    , m_toolbar(toolbar)
    , m_cardHeight(cardHeight)
{
}

} // namespace vimsel
