#include "kit/Latch.h"

#include "kit/SignalWait.h"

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
        co_await waitForSignal(this, &Latch::opened);
}

} // namespace vimsel
