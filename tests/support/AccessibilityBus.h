#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace vimsel::test {

// A private D-Bus session bus that starts the accessibility bus on demand,
// named by DBUS_SESSION_BUS_ADDRESS while the fixture lives. Create it
// before anything in the process opens the session bus.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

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
