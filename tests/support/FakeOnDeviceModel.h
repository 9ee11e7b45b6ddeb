#pragma once

#include "platform/OnDeviceModel.h"

namespace vimsel::test {

// An on-device model whose availability the test sets.
class FakeOnDeviceModel final : public platform::OnDeviceModel {
public:
    Availability answer = Availability::available;

    Availability availability() const override { return answer; }
};

} // namespace vimsel::test
