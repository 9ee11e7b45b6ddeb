#pragma once

#include "platform/ProcessList.h"

namespace vimsel::platform {

// The processes as /proc lists them.
class ProcProcessList final : public ProcessList {
public:
    std::vector<Process> processes() override;
};

} // namespace vimsel::platform
