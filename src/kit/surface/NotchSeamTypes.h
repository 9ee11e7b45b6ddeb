#pragma once

#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchStack.h"

#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The seam types card views are handed, known to QML by name.
struct NotchStackType {
    Q_GADGET
    QML_FOREIGN(vimsel::NotchStack)
    QML_NAMED_ELEMENT(NotchStack)
    QML_UNCREATABLE("the stack is made by the app")
};

struct NotchLifeType {
    Q_GADGET
    QML_FOREIGN(vimsel::NotchLife)
    QML_NAMED_ELEMENT(NotchLife)
    QML_UNCREATABLE("lives are made by the stack")
};

} // namespace vimsel
