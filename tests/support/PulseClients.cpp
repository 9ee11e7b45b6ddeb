#include "PulseClients.h"

#include "PulseFixture.h"

#include <QStringList>

#include <algorithm>

namespace vimsel::test {

PulseClients::PulseClients(const PulseFixture& server)
    : m_server(server)
{
}

std::optional<long long> PulseClients::newestClient() const
{
    QString listed;
    if (!m_server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("clients")}, &listed))
        return std::nullopt;
    // "<index>\t<driver>\t<name>" a line; the listing pactl itself is among them.
    std::optional<long long> newest;
    for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long index = line.section(QLatin1Char('\t'), 0, 0).toLongLong(&ok);
        if (ok)
            newest = std::max(newest.value_or(index), index);
    }
    return newest;
}

bool PulseClients::start()
{
    const std::optional<long long> newest = newestClient();
    m_last = newest.value_or(-1);
    return newest.has_value();
}

int PulseClients::connectedSinceLast()
{
    const std::optional<long long> newest = newestClient();
    if (!newest || m_last < 0)
        return -1;
    const long long count = *newest - m_last - 1;
    m_last = *newest;
    return int(count);
}

} // namespace vimsel::test
