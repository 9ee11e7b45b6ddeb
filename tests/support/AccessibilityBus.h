#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vimsel::test {

// The accessibility bus's launcher on the test's session bus, as a desktop
// session starts it, its switch kept in memory (no dconf service runs on a
// private bus). Stops with the fixture.
class AccessibilityBus {
public:
    AccessibilityBus()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        m_launcher.setProcessEnvironment(environment);
        m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {});
        m_started = m_launcher.waitForStarted(5000);
    }
    ~AccessibilityBus()
    {
        m_launcher.kill();
        m_launcher.waitForFinished(5000);
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool started() const { return m_started; }
    qint64 processId() const { return m_launcher.processId(); }

    // org.a11y.Status.IsEnabled as gdbus prints it, "(<true>,)"; empty
    // while the launcher does not answer.
    static QString isEnabled()
    {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                     QStringLiteral("org.a11y.Bus"), QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"),
                     QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                     QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
        gdbus.waitForFinished(10000);
        return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
    }

private:
    QProcess m_launcher;
    bool m_started = false;
};

} // namespace vimsel::test
