#pragma once

#include "platform/MusicPlayer.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace vimsel::platform {

// A player on the session bus under an MPRIS name, started as a program
// of its own (never through a shell).
class MprisMusicPlayer final : public QObject, public MusicPlayer {
    Q_OBJECT

public:
    struct Target {
        QString busName;
        QString program;
        QStringList arguments;
    };

    // The desktop Spotify application.
    static Target spotify();

    // How long `play` waits for the player to take the address.
    static constexpr int answerWaitMs = 3000;

    explicit MprisMusicPlayer(Target target, QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject* parent = nullptr);

    bool isInstalled() override;
    bool isRunning() override;
    void launch(int waitMs, Done done) override;
    void play(const QString& uri, Done done) override;

private:
    Target m_target;
    QDBusConnection m_bus;
};

} // namespace vimsel::platform
