#include "platform/keychain/SecretServiceWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

namespace vimsel::platform {

SecretServiceWatch::SecretServiceWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , m_changed(std::move(changed))
{
    const QString service = QStringLiteral("org.freedesktop.secrets");
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const char* signal : {"CollectionCreated", "CollectionChanged", "CollectionDeleted"})
        bus.connect(service, QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
                    QString::fromLatin1(signal), this, SLOT(relay()));
    auto* owner = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, &SecretServiceWatch::relay);
}

void SecretServiceWatch::relay()
{
    if (m_changed)
        m_changed();
}

} // namespace vimsel::platform
