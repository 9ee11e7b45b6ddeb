#pragma once

#include "platform/SystemShortcutList.h"

namespace vimsel::platform {

// A desktop whose shortcuts are not read: nothing is reported as taken.
class EmptySystemShortcutList final : public SystemShortcutList {
public:
    QList<QVariantMap> entries() override { return {}; }
    QString place() const override { return {}; }
};

} // namespace vimsel::platform
