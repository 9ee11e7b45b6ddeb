#pragma once

#include <QString>

#include <functional>

namespace vimsel::platform {

// One music application driven over its media-player interface (MPRIS).
class MusicPlayer {
public:
    using Done = std::function<void(bool)>;

    virtual ~MusicPlayer() = default;
    virtual bool isInstalled() = 0;
    virtual bool isRunning() = 0;
    // Starts it when it is not running; told whether it runs within
    // `waitMs`. Never waits in a nested event loop.
    virtual void launch(int waitMs, Done done) = 0;
    // Opens the URI; told true once the player took it.
    virtual void play(const QString& uri, Done done) = 0;
};

} // namespace vimsel::platform
