#pragma once

#include "platform/SystemShortcutList.h"

namespace vimsel::platform {

// The Linux desktops keep no shortcut list in this form, so nothing is
// reported as taken.
class EmptySystemShortcutList final : public SystemShortcutList {
public:
    QList<QVariantMap> entries() override { return {}; }
};

} // namespace vimsel::platform
