#include "boards/StandInLook.h"

namespace vimsel {

StandInLook::StandInLook(BoardMotion& motion, const BoardMetrics& metrics, QString kindName, QString summary,
                         double width, double height, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_kind(std::move(kindName))
    , m_summary(std::move(summary))
    , m_height(height > 0 ? height : 96 * metrics.scale)
{
}

} // namespace vimsel
