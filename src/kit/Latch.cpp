#include "kit/Latch.h"

#include <QCoroSignal>

namespace vimsel {

void Latch::open()
{
    if (m_open)
        return;
    m_open = true;
    Q_EMIT opened();
}

QCoro::Task<> Latch::wait()
{
    if (!m_open)
        co_await qCoro(this, &Latch::opened);
}

} // namespace vimsel
