#pragma once

#include "store/Recording.h"

#include <QCoroTask>
#include <QString>

namespace vimsel {

class Preferences;

namespace platform {
class MediaFiles;
}

// The small JPEG picture of each recording in the data folder's
// "thumbnails" folder, named by the recording's id.
class RecordingThumbnails {
public:
    static constexpr int box = 640;
    static constexpr int quality = 75;

    // A third of the way in, never later than 2 s; 0 for no length.
    static double frameTime(double duration);

    // Writes the thumbnail of the recording's media file, replacing an older
    // one; off the main thread. Any failure leaves no thumbnail, silently.
    static QCoro::Task<> make(Recording recording, platform::MediaFiles& media, const Preferences& preferences,
                              QString directory);
};

} // namespace vimsel
