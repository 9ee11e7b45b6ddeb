#pragma once

#include "SessionBus.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// A temporary home with a private session bus that starts the desktop's
// calendar service on demand; its built-in personal calendar is the
// default. Make it before anything opens the session bus.
class CalendarServiceHome {
public:
    CalendarServiceHome()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        qputenv("GSETTINGS_BACKEND", "memory");
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
            m_missing = QStringLiteral("dbus-daemon is not installed");
            return;
        }
        if (!QFile::exists("/usr/share/dbus-1/services/org.gnome.evolution.dataserver.Sources5.service")) {
            m_missing = QStringLiteral("evolution-data-server is not installed");
            return;
        }
        m_bus = std::make_unique<SessionBus>();
        if (!m_bus->isRunning())
            m_missing = m_bus->errorString();
    }

    // What is missing for the service to run; empty when it can.
    const QString& missing() const { return m_missing; }
    QString filePath(const QString& name) const { return m_home.filePath(name); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<SessionBus> m_bus;
    QString m_missing;
};

} // namespace vimsel::test
