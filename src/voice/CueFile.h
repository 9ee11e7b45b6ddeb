#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vimsel {

// A sound cue's own WAV file, when it suits the cue player: 44,100 Hz,
// mono, 1 to 220,499 frames (under 5 s). Read whole; none on any failure.
std::optional<std::vector<float>> loadCueFile(const QString& path);

} // namespace vimsel
