#pragma once

#include "platform/OnDeviceModel.h"

namespace vimsel::platform {

// Linux has no system language model: always unavailable.
class UnavailableOnDeviceModel final : public OnDeviceModel {
public:
    Availability availability() const override { return Availability::deviceNotEligible; }
};

} // namespace vimsel::platform
