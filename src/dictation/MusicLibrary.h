#pragma once

#include "platform/AudioTags.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// The user's own music: the files of the music folder, found by title or
// artist tag, or by file name, and opened in the desktop's player. The
// search runs on a worker; answers come on the main thread.
class MusicLibrary : public QObject {
    Q_OBJECT

public:
    struct Services {
        platform::AudioTags* tags = nullptr;
        // Opens a file in the desktop's player; false when nothing opens it.
        std::function<bool(const QString& path)> open;
        // The music folder.
        QString folder;
    };

    // The longest search used, in characters.
    static constexpr int searchLength = 200;
    // The most files looked at in one search.
    static constexpr int fileLimit = 20'000;

    explicit MusicLibrary(Services services, QObject* parent = nullptr);

    // Told true when a matching track was found and opened.
    void play(const QString& search, std::function<void(bool)> done);

    // The first track (by path) whose title, artist or file name holds the
    // search, ignoring case. Any thread.
    static std::optional<QString> findTrack(const QString& folder, const QString& wanted, platform::AudioTags& tags);

private:
    Services m_services;
};

} // namespace vimsel
