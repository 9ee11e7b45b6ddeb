#include "platform/wake/LogindWakeSignals.h"

#include <QDBusConnection>

namespace vimsel::platform {

LogindWakeSignals::LogindWakeSignals(QObject* parent)
    : WakeSignals(parent)
{
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected())
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       this, SLOT(prepareForSleep(bool)));
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"),
                        this, SLOT(screenSaverActive(bool)));
        session.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"),
                        QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                        SLOT(screenSaverActive(bool)));
    }
}

void LogindWakeSignals::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        Q_EMIT woke();
}

void LogindWakeSignals::screenSaverActive(bool active)
{
    if (!active)
        Q_EMIT woke();
}

} // namespace vimsel::platform
