#pragma once

#include "app/AppServices.h"

class QQmlEngine;

namespace vimsel {

namespace platform {
class FrontApps;
} // namespace platform

// The island bar over the controllers it shows, made by the delegate once
// they exist.
class IslandComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::FrontApps& frontApps;
    };

    explicit IslandComposition(const Needs& needs);

    // island.makeFlowBar
    void provide(AppServices& services);

private:
    Needs m_needs;
};

} // namespace vimsel
