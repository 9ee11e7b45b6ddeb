#pragma once

#include "platform/AccessibilityTree.h"

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QString>

#include <optional>

namespace vimsel {

// The accessibility-tree calls of the main thread: each is
// made on a pool thread and awaited, as the bus may take its whole message
// time-out to answer. `tree` outlives the calls.
class AccessibilityCalls {
public:
    // True when the pressable control under the point took the press.
    static QCoro::Task<bool> pressControl(platform::AccessibilityTree* tree, QPointF point);
    // The title of the element under the point, else its description.
    static QCoro::Task<std::optional<QString>> labelAt(platform::AccessibilityTree* tree, QPointF point);
    // The process's focused window's title, then its focused element's
    // title and value on lines of their own; none without a window.
    static QCoro::Task<std::optional<QString>> windowText(platform::AccessibilityTree* tree, qint64 pid);
    // Switches the bus's trees on or off; true when it took.
    static QCoro::Task<bool> switchBus(platform::AccessibilityTree* tree, bool on);
};

} // namespace vimsel
