#pragma once

#include "app/AppServices.h"

class QQmlEngine;

namespace vimsel {

namespace platform {
class FrontApps;
class OverlayShaping;
} // namespace platform

// The island bar over the controllers it shows, made by the delegate once
// they exist.
class IslandComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        // None where the display cannot shape windows.
        platform::OverlayShaping* shaping = nullptr;
        platform::FrontApps& frontApps;
    };

    explicit IslandComposition(const Needs& needs);

    // island.makeFlowBar
    void provide(AppServices& services);

private:
    Needs m_needs;
};

} // namespace vimsel
