#include "platform/session/DesktopAccessWatch.h"

#include "platform/AudioDeviceService.h"
#include "platform/keychain/SecretServiceWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

namespace vimsel::platform {

DesktopAccessWatch::DesktopAccessWatch(AudioDeviceService* audio, std::function<void()> noticed, QObject* parent)
    : QObject(parent)
    , m_audio(audio)
    , m_noticed(std::move(noticed))
{
    if (m_audio) {
        using Watched = AudioDeviceService::Watched;
        for (const Watched what : {Watched::Devices, Watched::DefaultInput, Watched::DefaultOutput}) {
            if (const int id = m_audio->addWatch(what, [this] { relay(); }))
                m_audioWatches << id;
        }
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* owners = new QDBusServiceWatcher(this);
    owners->setConnection(bus);
    owners->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    owners->setWatchedServices({QStringLiteral("org.a11y.Bus"), QStringLiteral("org.gnome.evolution.dataserver.Sources5")});
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this, &DesktopAccessWatch::relay);
    bus.connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                SLOT(relay()));
    new SecretServiceWatch([this] { relay(); }, this);
}

DesktopAccessWatch::~DesktopAccessWatch()
{
    for (const int id : m_audioWatches)
        m_audio->removeWatch(id);
}

void DesktopAccessWatch::relay()
{
    if (m_noticed)
        m_noticed();
}

} // namespace vimsel::platform
