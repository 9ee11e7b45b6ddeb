#pragma once

#include "notch/api/NotchPresenter.h"

#include <QStringList>

namespace vimsel::test {

// Records what cards ask of the notch stack: "present <label>" and
// "dismiss" in `calls`, with the last card's slot and view.
class FakeNotchPresenter final : public NotchPresenter {
public:
    void present(QObject*, const QUrl& view, Slot slot, const QString& label, std::function<void()>) override
    {
        lastView = view;
        lastSlot = slot;
        calls << QStringLiteral("present ") + label;
    }
    void dismiss(QObject*) override { calls << QStringLiteral("dismiss"); }
    bool hovered() const override { return false; }
    void addLife(QObject*, NotchLife*) override {}

    QStringList calls;
    QUrl lastView;
    Slot lastSlot = Slot::Other;
};

} // namespace vimsel::test
