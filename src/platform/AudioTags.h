#pragma once

#include <QString>

#include <optional>

namespace vimsel::platform {

// The title and artist written into an audio file. Any thread.
class AudioTags {
public:
    struct Tags {
        QString title;
        QString artist;
    };

    virtual ~AudioTags() = default;
    // None when the file cannot be read as audio.
    virtual std::optional<Tags> read(const QString& path) = 0;
};

} // namespace vimsel::platform
