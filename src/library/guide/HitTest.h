#pragma once

#include "library/guide/StepTargets.h"
#include "platform/AccessibilityTree.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

namespace platform {
class WindowList;
}

// The element a press at a point reaches: the top-level window there gives
// the process, whose accessibility tree gives the deepest element and up to
// six of its ancestors; the first clickable one with a label wins, else the
// deepest labelled one. 50 ms in all (the services may give another
// budget), asked on a pool thread; a program that does not answer costs
// one time-out and gives none. The services outlive the calls.
class HitTest {
public:
    static constexpr double budget = 0.05;
    static constexpr int walkLimit = 7;

    struct Services {
        platform::AccessibilityTree* tree = nullptr;
        platform::WindowList* windows = nullptr;
        // Our own windows answer with this process and nothing else.
        qint64 ownPid = 0;
        double budgetSeconds = budget;
    };

    explicit HitTest(Services services) : m_services(services) {}

    QCoro::Task<std::optional<HitElement>> at(QPointF point) const;

    // An element with a role, a label (its title, description, value or
    // placeholder, the first with text) and a frame with area.
    static std::optional<HitElement> qualify(const platform::AccessibilityTree::Node& node, qint64 pid);

private:
    Services m_services;
};

} // namespace vimsel
