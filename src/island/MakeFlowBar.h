#pragma once

#include "island/FlowBarController.h"
#include "island/IslandViewModel.h"

#include <memory>

class QQmlEngine;

namespace vimsel {

// What the running app hands the island beyond the services it watches.
struct FlowBarSetup {
    QQmlEngine* engine = nullptr;
    IslandViewModel::Context context;
    std::function<void()> refreshClearPill;
};

// The island controller with its panel on the screens of this process,
// following the pointer and the screens' changes.
std::unique_ptr<FlowBarController> makeFlowBar(FlowBarController::Sources sources, FlowBarSetup setup);

} // namespace vimsel
