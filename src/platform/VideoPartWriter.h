#pragma once

#include "platform/ScreenImage.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace vimsel::platform {

// One part file of a video capture: a fragmented MPEG-4 movie with an H.264
// picture and, when asked, one AAC track that mixes the audio inputs. The
// file stays readable up to its last whole fragment when the process dies.
// Pictures and sound are handed in from any thread as they come and are
// encoded on the writer's own thread, timed by when they arrived.
class VideoPartWriter {
public:
    struct Settings {
        QString path;  // made anew: an existing file is never written over
        QSize size;    // even sides
        int framesPerSecond = 15;
        // Keep the picture's aspect ratio inside `size` (black bars);
        // otherwise it is stretched.
        bool scalesToFit = true;
        bool audio = false;
    };

    // The audio inputs mixed into the track.
    enum class Input { microphone, system };

    virtual ~VideoPartWriter() = default;
    virtual void addFrame(const ScreenImage& frame) = 0;
    // Interleaved 32-bit float samples.
    virtual void addAudio(Input input, const QByteArray& samples, double sampleRate, int channels) = 0;
    // Encodes what is left and closes the file; blocks. None on success.
    virtual std::optional<QString> finish() = 0;
};

} // namespace vimsel::platform
