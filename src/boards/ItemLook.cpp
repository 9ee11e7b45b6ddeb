#include "boards/ItemLook.h"

namespace vimsel {

ItemLook::ItemLook(BoardMotion& motion, const BoardMetrics& metrics, double width, QObject* parent)
    : QObject(parent)
    , m_motion(motion)
    , m_metrics(metrics)
    , m_width(width)
{
}

void ItemLook::begin()
{
    if (m_started)
        return;
    m_started = m_motion.now();
    const double seconds = entranceSeconds();
    if (seconds > 0)
        m_motion.runFor(seconds);
    onBegin();
}

} // namespace vimsel
