#pragma once

#include "server/VideoChooser.h"

namespace vimsel {

// The video chooser of the running app: a file dialog in front of every
// window that does not block the rest of the app while it is open.
class VideoFileDialog final : public VideoChooser {
public:
    QCoro::Task<std::optional<QString>> chooseVideo() override;
};

} // namespace vimsel
