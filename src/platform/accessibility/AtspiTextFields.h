#pragma once

#include "platform/TextFields.h"

namespace vimsel::platform {

// The focused text field of other applications through AT-SPI2, each call
// bounded by a 0.5 s time-out. Without a session bus or accessibility bus
// there is no field; password fields are never handed out. Main thread.
class AtspiTextFields final : public TextFields {
public:
    static constexpr int timeoutMs = 500;
    // How many elements of the active window are looked at for the focus.
    static constexpr int searchLimit = 4000;

    std::shared_ptr<TextField> focusedField() override;

private:
    bool ready();

    int m_state = 0; // 0 not tried, 1 ready, -1 unavailable
};

} // namespace vimsel::platform
