#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vimsel {

// A play line: "hint | query" or one piece. A Spotify item plays in the
// Spotify application; any other query is searched there when it is
// installed (unless the hint is "music"), else in the music library.
// Main thread.
class MusicLine {
public:
    struct Services {
        std::function<std::optional<QString>(QString text)> spotifyURI;
        // Told whether the item played.
        std::function<void(QString text, std::function<void(bool)> done)> playSpotifyTrack;
        std::function<bool()> spotifyInstalled;
        std::function<void(QUrl url)> openURL;
        // Told whether a library track played; missing: no library.
        std::function<void(QString query, std::function<void(bool)> done)> playInLibrary;
        std::function<void(QString text)> showCaption;
    };

    static void play(const QString& text, const Services& services);
    static QUrl searchURI(const QString& query);
};

} // namespace vimsel
