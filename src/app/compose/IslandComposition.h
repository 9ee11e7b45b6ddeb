#pragma once

#include "app/AppServices.h"

#include <QPointer>

class QQmlEngine;

namespace vimsel {

class FlowBarController;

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

    // island.makeFlowBar, island.prepareFlowBar
    void provide(AppServices& services);

private:
    Needs m_needs;
    QPointer<FlowBarController> m_made;
};

} // namespace vimsel
