#pragma once

#include "FixtureProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vimsel::test {

// The accessibility bus's launcher on the test's session bus, as a desktop
// session starts it, its switch kept in memory (no dconf service runs on a
// private bus). The launcher and the bus it starts stop with the fixture.
class AccessibilityBus {
public:
    AccessibilityBus()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        m_launcher.setProcessEnvironment(environment);
        m_launcher.setProgram(QStringLiteral("/usr/libexec/at-spi-bus-launcher"));
        FixtureProcess::prepare(m_launcher);
        m_launcher.start();
        m_started = m_launcher.waitForStarted(5000);
    }
    ~AccessibilityBus() { FixtureProcess::stop(m_launcher); }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool started() const { return m_started; }
    // The launcher's own process.
    qint64 processId() const { return FixtureProcess::programId(m_launcher); }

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
