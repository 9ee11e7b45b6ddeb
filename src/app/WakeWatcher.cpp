#include "app/WakeWatcher.h"

#include <QDBusConnection>

namespace vimsel {

WakeWatcher::WakeWatcher(std::function<void()> woke, QObject* parent)
    : QObject(parent)
    , m_woke(std::move(woke))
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

void WakeWatcher::prepareForSleep(bool sleeping)
{
    if (!sleeping && m_woke)
        m_woke();
}

void WakeWatcher::screenSaverActive(bool active)
{
    if (!active && m_woke)
        m_woke();
}

} // namespace vimsel
