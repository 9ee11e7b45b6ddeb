#pragma once

#include "platform/SystemShortcutList.h"

namespace vimsel::test {

// A system shortcut list that answers with the entries it was given.
class FakeSystemShortcutList final : public platform::SystemShortcutList {
public:
    QList<QVariantMap> list;
    QString where = QStringLiteral("Settings › Keyboard › Keyboard Shortcuts");

    QList<QVariantMap> entries() override { return list; }
    QString place() const override { return where; }
};

} // namespace vimsel::test
