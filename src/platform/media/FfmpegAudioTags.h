#pragma once

#include "platform/AudioTags.h"

namespace vimsel::platform {

// Tags read with libavformat (ID3, Vorbis comments, MP4 atoms, ...).
class FfmpegAudioTags final : public AudioTags {
public:
    std::optional<Tags> read(const QString& path) override;
};

} // namespace vimsel::platform
