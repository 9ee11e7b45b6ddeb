#include "platform/session/DesktopAccessWatch.h"

#include "platform/AudioDeviceService.h"
#include "platform/keychain/SecretServiceWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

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
    m_busLook.setInterval(busLookMs);
    connect(&m_busLook, &QTimer::timeout, this, &DesktopAccessWatch::relay);
    m_busLook.start();
    new SecretServiceWatch([this] { relay(); }, this);
    // Back from the desktop's own settings, where a permission may have been given.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                relay();
        });
    }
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
