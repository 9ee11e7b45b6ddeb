#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace vimsel::platform {

// The desktop's own keyboard shortcuts, one string-keyed entry each with
// "enabled" (a number) and "value" holding "parameters": [character,
// key code, modifier flags].
class SystemShortcutList {
public:
    virtual ~SystemShortcutList() = default;

    virtual QList<QVariantMap> entries() = 0;
    // Where the user turns those shortcuts off ("Settings › Keyboard ›
    // Keyboard Shortcuts"); empty when the desktop keeps none.
    virtual QString place() const = 0;
};

} // namespace vimsel::platform
