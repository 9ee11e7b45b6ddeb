#include "SessionBus.h"

#include "FixtureProcess.h"

#include <QDeadlineTimer>

namespace vimsel::test {

SessionBus::SessionBus()
{
    m_hadPrevious = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_bus = std::make_unique<QProcess>();
    m_bus->setProgram(QStringLiteral("dbus-daemon"));
    m_bus->setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    FixtureProcess::prepare(*m_bus);
    m_bus->start();
    if (!m_bus->waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    QByteArray address;
    const QDeadlineTimer deadline(10000);
    while (!address.contains('\n') && !deadline.hasExpired() && m_bus->state() == QProcess::Running) {
        m_bus->waitForReadyRead(200);
        address += m_bus->readAllStandardOutput();
    }
    address = address.trimmed();
    if (address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(m_bus->readAllStandardError());
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    m_running = true;
}

SessionBus::~SessionBus()
{
    FixtureProcess::stop(*m_bus);
    if (m_hadPrevious)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previous);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace vimsel::test
