#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vimsel {

// Asks the user for a video file to add to the library.
class VideoChooser {
public:
    virtual ~VideoChooser() = default;
    // The chosen file's path, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseVideo() = 0;
};

} // namespace vimsel
