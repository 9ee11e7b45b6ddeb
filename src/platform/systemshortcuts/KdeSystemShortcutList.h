#pragma once

#include "platform/SystemShortcutList.h"

namespace vimsel::platform {

// KDE's global shortcuts, read from kglobalshortcutsrc in the user's
// configuration folder on every call. Lines that do not read are left out.
class KdeSystemShortcutList final : public SystemShortcutList {
public:
    // The folder that holds kglobalshortcutsrc; empty for $XDG_CONFIG_HOME
    // (else ~/.config).
    explicit KdeSystemShortcutList(QString configFolder = {});

    QList<QVariantMap> entries() override;
    QString place() const override;

    // One key sequence as KDE writes it ("Meta+E", "Ctrl+Alt+T"); none for
    // "none", an empty text or anything that does not read.
    static std::optional<QVariantMap> sequenceEntry(const QString& sequence);

private:
    QString m_configFolder;
};

} // namespace vimsel::platform
