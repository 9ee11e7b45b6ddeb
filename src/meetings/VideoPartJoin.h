#pragma once

#include "meetings/CaptureError.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

namespace platform {
class MediaFiles;
}

// The numbered part files of one capture made into one movie: parts that
// no longer exist are skipped, a single part is moved, several are put back
// to back without re-encoding and then deleted. The destination is never
// replaced. On failure the parts stay where they were.
class VideoPartJoin {
public:
    // None on success; the work runs off the main thread.
    static QCoro::Task<std::optional<CaptureError>> join(platform::MediaFiles& media, QStringList parts,
                                                         QString destination);
};

} // namespace vimsel
