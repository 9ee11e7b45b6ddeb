#include "SessionBus.h"

#include "platform/ChildProcess.h"

#include <QDeadlineTimer>

namespace vimsel::test {

SessionBus::SessionBus()
{
    m_hadPrevious = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_bus = std::make_unique<QProcess>();
    platform::ChildProcess::prepare(*m_bus);
    m_bus->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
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
    if (m_bus->state() != QProcess::NotRunning) {
        m_bus->terminate();
        if (!m_bus->waitForFinished(3000)) {
            m_bus->kill();
            m_bus->waitForFinished(3000);
        }
    }
    if (m_hadPrevious)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previous);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace vimsel::test
