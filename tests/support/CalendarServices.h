#pragma once

#include "FixtureProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <array>

namespace vimsel::test {

// The desktop's calendar service (its source registry and its calendar
// factory) started on the session bus this process already uses, for buses
// that start nothing on demand; its built-in personal calendar, kept under
// XDG_DATA_HOME, is the default. Both end with the fixture.
class CalendarServices {
public:
    CalendarServices()
    {
        const QString folder = QStringLiteral("/usr/libexec");
        const std::array<QString, 2> programs{QStringLiteral("evolution-source-registry"),
                                              QStringLiteral("evolution-calendar-factory")};
        for (size_t i = 0; i < programs.size(); ++i) {
            const QString program = QDir(folder).filePath(programs[i]);
            if (!QFile::exists(program)) {
                m_missing = programs[i] + QStringLiteral(" is not installed");
                return;
            }
            m_processes[i].setProgram(program);
            m_processes[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            FixtureProcess::prepare(m_processes[i]);
            m_processes[i].start();
            if (!m_processes[i].waitForStarted(10000)) {
                m_missing = programs[i] + QStringLiteral(" did not start");
                return;
            }
        }
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        const auto named = [bus] {
            return bus && bus->isServiceRegistered(QStringLiteral("org.gnome.evolution.dataserver.Sources5"))
                && bus->isServiceRegistered(QStringLiteral("org.gnome.evolution.dataserver.Calendar8"));
        };
        if (!QTest::qWaitFor(named, 30000))
            m_missing = QStringLiteral("the calendar service took no name on the session bus");
    }
    ~CalendarServices()
    {
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it)
            FixtureProcess::stop(*it);
    }
    CalendarServices(const CalendarServices&) = delete;
    CalendarServices& operator=(const CalendarServices&) = delete;

    // What keeps the service from running; empty once both programs took
    // their names on the bus.
    const QString& missing() const { return m_missing; }

    // The built-in calendar's file, as its backend last wrote it.
    static QByteArray builtinCalendar()
    {
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                   + QStringLiteral("/evolution/calendar/system/calendar.ics"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    std::array<QProcess, 2> m_processes;
    QString m_missing;
};

} // namespace vimsel::test
