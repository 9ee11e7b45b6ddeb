#pragma once

#include "platform/MusicPlayer.h"

#include <QStringList>

namespace vimsel::test {

// Answers at once as scripted and notes what it was asked.
class FakeMusicPlayer final : public platform::MusicPlayer {
public:
    bool isInstalled() override { return installed; }
    bool isRunning() override { return running; }
    void launch(int, Done done) override
    {
        asked.append(QStringLiteral("launch"));
        running = running || starts;
        done(running);
    }
    void play(const QString& uri, Done done) override
    {
        asked.append(QStringLiteral("play ") + uri);
        done(plays);
    }

    bool installed = true;
    bool running = false;
    bool starts = true;
    bool plays = true;
    QStringList asked;
};

} // namespace vimsel::test
