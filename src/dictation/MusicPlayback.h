#pragma once

#include "platform/MusicPlayer.h"

#include <QString>

#include <optional>

namespace vimsel {

// The assistant's music: items of the Spotify service, played in its
// desktop application. Main thread.
class MusicPlayback {
public:
    // The public web player's host of share links.
    static constexpr const char* webPlayerHost = "open.spotify.com";
    static constexpr int launchWaitMs = 3000;

    explicit MusicPlayback(platform::MusicPlayer& spotify);

    // "spotify:<kind>:<22 letters or digits>" from such a URI or a share
    // link of the web player; none for anything else.
    static std::optional<QString> spotifyURI(const QString& text);

    // Told true once the item plays: false for text that names no item, or
    // when the application is missing or does not start in time.
    void playSpotifyTrack(const QString& text, platform::MusicPlayer::Done done);

private:
    platform::MusicPlayer& m_spotify;
};

} // namespace vimsel
