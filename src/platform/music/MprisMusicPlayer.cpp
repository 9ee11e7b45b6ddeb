#include "platform/music/MprisMusicPlayer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace vimsel::platform {

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

MprisMusicPlayer::Target MprisMusicPlayer::spotify()
{
    return {QStringLiteral("org.mpris.MediaPlayer2.spotify"), QStringLiteral("spotify"), {}};
}

MprisMusicPlayer::MprisMusicPlayer(Target target, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_bus(std::move(bus))
{
}

bool MprisMusicPlayer::isInstalled()
{
    return !QStandardPaths::findExecutable(m_target.program).isEmpty();
}

bool MprisMusicPlayer::isRunning()
{
    return m_bus.isConnected() && m_bus.interface()->isServiceRegistered(m_target.busName);
}

void MprisMusicPlayer::launch(int waitMs, Done done)
{
    if (isRunning()) {
        QTimer::singleShot(0, this, [done] { done(true); });
        return;
    }
    const QString program = QStandardPaths::findExecutable(m_target.program);
    if (program.isEmpty() || !m_bus.isConnected() || !QProcess::startDetached(program, m_target.arguments)) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    // Whichever comes first: the player's name on the bus, or the time.
    auto* watcher = new QDBusServiceWatcher(m_target.busName, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    auto* timer = new QTimer(watcher);
    timer->setSingleShot(true);
    auto finish = std::make_shared<Done>(std::move(done));
    const auto end = [watcher, finish](bool running) {
        if (!*finish)
            return;
        const Done call = std::exchange(*finish, nullptr);
        watcher->deleteLater();
        call(running);
    };
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, watcher, [end] { end(true); });
    connect(timer, &QTimer::timeout, watcher, [this, end] { end(isRunning()); });
    timer->start(waitMs);
    // It may have appeared before the watch began.
    if (isRunning())
        end(true);
}

void MprisMusicPlayer::play(const QString& uri, Done done)
{
    QDBusMessage open = QDBusMessage::createMethodCall(m_target.busName, objectPath, playerInterface,
                                                       QStringLiteral("OpenUri"));
    open << uri;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(open, playingWaitMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, done] {
        call->deleteLater();
        if (call->isError()) {
            done(false);
            return;
        }
        pollPlaying(playingWaitMs, done);
    });
}

void MprisMusicPlayer::pollPlaying(int leftMs, Done done)
{
    QDBusMessage get = QDBusMessage::createMethodCall(m_target.busName, objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << playerInterface << QStringLiteral("PlaybackStatus");
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get, std::max(leftMs, 1)), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, leftMs, done] {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError() && reply.value().variant().toString() == QLatin1String("Playing")) {
            done(true);
            return;
        }
        if (leftMs <= statusPollMs) {
            done(false);
            return;
        }
        QTimer::singleShot(statusPollMs, this, [this, leftMs, done] { pollPlaying(leftMs - statusPollMs, done); });
    });
}

} // namespace vimsel::platform
