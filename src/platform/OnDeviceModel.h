#pragma once

namespace vimsel::platform {

// The system's on-device language model. Callers that find it unavailable
// take their fallback (the cloud, or rules only).
class OnDeviceModel {
public:
    enum class Availability {
        available,
        // This computer cannot run it.
        deviceNotEligible,
        // It exists but is switched off.
        notEnabled,
        // It is still being downloaded or prepared.
        modelNotReady,
    };

    virtual ~OnDeviceModel() = default;

    virtual Availability availability() const = 0;
    bool isAvailable() const { return availability() == Availability::available; }
};

} // namespace vimsel::platform
