#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace vimsel::test {

// A private D-Bus session bus that starts the usual services on demand (the
// accessibility bus among them), named by DBUS_SESSION_BUS_ADDRESS while the
// fixture lives. Create it before anything in the process opens the session
// bus. The bus and every service it started stop with the fixture.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool isRunning() const { return m_running; }
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_bus;
    QByteArray m_previous;
    bool m_hadPrevious = false;
    bool m_running = false;
    QString m_error;
};

} // namespace vimsel::test
