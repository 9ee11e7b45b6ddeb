#include "platform/music/MprisMusicPlayer.h"

#include "platform/ChildProcess.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>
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
    if (program.isEmpty() || !m_bus.isConnected() || !ChildProcess::startDetached(program, m_target.arguments)) {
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
    // The player taking the address counts: it starts playing on its own time.
    QDBusMessage open = QDBusMessage::createMethodCall(m_target.busName, objectPath, playerInterface,
                                                       QStringLiteral("OpenUri"));
    open << uri;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(open, answerWaitMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [call, done] {
        call->deleteLater();
        done(!call->isError());
    });
}

} // namespace vimsel::platform
