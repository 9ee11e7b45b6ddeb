#pragma once

#include "platform/StreamVolumes.h"

namespace vimsel::platform {

// Sink-input volumes of the PulseAudio server (or PipeWire's pulse server),
// each call a short blocking conversation with a deadline. Streams of this
// process are left out.
class PulseStreamVolumes final : public StreamVolumes {
public:
    std::optional<QList<Stream>> others() override;
    bool setVolume(quint32 index, double volume) override;
    bool setRememberedVolume(const QString& restoreKey, double volume) override;
};

} // namespace vimsel::platform
