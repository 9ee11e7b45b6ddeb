#include "PulseClients.h"

#include "PulseFixture.h"

#include "platform/ChildProcess.h"

#include <QTest>

namespace vimsel::test {

PulseClients::PulseClients(const PulseFixture& server)
    : m_server(server)
{
}

PulseClients::~PulseClients()
{
    m_events.kill();
    m_events.waitForFinished();
}

int PulseClients::seen()
{
    m_output += m_events.readAllStandardOutput();
    return int(m_output.count("'new' on client"));
}

bool PulseClients::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), m_server.serverAddress());
    m_events.setProcessEnvironment(environment);
    platform::ChildProcess::prepare(m_events);
    m_events.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    if (!m_events.waitForStarted(10000))
        return false;
    // Subscribed once a connection of our own is seen; those made while
    // subscribing are counted out by the next call.
    if (!QTest::qWaitFor([this] { return m_server.pactl({QStringLiteral("stat")}) && seen() > 0; }, 15000))
        return false;
    return connectedSinceLast() >= 0;
}

int PulseClients::connectedSinceLast()
{
    const int before = seen();
    if (!m_server.pactl({QStringLiteral("stat")}))
        return -1;
    // The server tells its subscribers of connections in the order they came.
    if (!QTest::qWaitFor([this, before] { return seen() > before; }, 15000))
        return -1;
    const int count = seen() - 1;
    m_output.clear();
    return count;
}

} // namespace vimsel::test
