#include "settingsui/BrowserAgentRowModel.h"

namespace vimsel {

BrowserAgentRowModel::BrowserAgentRowModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    m_connected = isConnected(m_in.lastPollAt ? m_in.lastPollAt() : std::nullopt, m_in.now());
    m_timer.setInterval(m_in.tickMs);
    connect(&m_timer, &QTimer::timeout, this, &BrowserAgentRowModel::test);
    m_timer.start();
}

bool BrowserAgentRowModel::isConnected(const std::optional<QDateTime>& lastPoll, const QDateTime& now)
{
    return lastPoll && lastPoll->msecsTo(now) <= 30000;
}

void BrowserAgentRowModel::test()
{
    const bool connected = isConnected(m_in.lastPollAt ? m_in.lastPollAt() : std::nullopt, m_in.now());
    if (connected == m_connected)
        return;
    m_connected = connected;
    Q_EMIT changed();
}

} // namespace vimsel
