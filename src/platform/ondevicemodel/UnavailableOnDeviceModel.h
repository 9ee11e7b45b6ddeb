#pragma once

#include "platform/OnDeviceModel.h"

namespace vimsel::platform {

// Linux has no system language model: always unavailable.
class UnavailableOnDeviceModel final : public OnDeviceModel {
public:
    Availability availability() const override { return Availability::unsupported; }
    std::unique_ptr<Session> makeSession(const QString&, double) override { return nullptr; }
    void prewarm() override {}
};

} // namespace vimsel::platform
