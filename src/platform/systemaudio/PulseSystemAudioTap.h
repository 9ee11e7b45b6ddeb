#pragma once

#include "platform/SystemAudioTap.h"

#include <memory>

namespace vimsel::platform {

// The sound server's default output, recorded on its monitor source (found
// through the server's information: not every server knows
// "@DEFAULT_MONITOR@"). A gap the server reports in the stream arrives as
// silence, so the buffers keep time; when the default output changes, the
// recording moves to the new output's monitor.
class PulseSystemAudioTap final : public SystemAudioTap {
public:
    // How long a step may wait for the server.
    static constexpr int stepTimeoutMs = 4000;

    PulseSystemAudioTap();
    ~PulseSystemAudioTap() override;

    std::optional<Failure> start(Handler handler) override;
    void stop() override;

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};

} // namespace vimsel::platform
